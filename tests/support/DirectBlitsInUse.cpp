// Linked into the tests of the libraries under the show: their Surfaces use
// the library's own blits, as the show's do (the show installs them when it
// builds its Demo).
#include <gtest/gtest.h>

#include "blit/DirectBlit.h"

namespace {

class DirectBlitsInUse : public testing::Environment {
public:
    void SetUp() override { useDirectBlits(); }
};

testing::Environment* const directBlitsInUse = testing::AddGlobalTestEnvironment(new DirectBlitsInUse);

}   // namespace
