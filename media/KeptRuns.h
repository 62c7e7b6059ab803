#pragma once
#include <cstddef>
#include <memory>

#include "media/PictureRuns.h"

class PictureBudget;

// The runs a Surface keeps of its picture, counted against the picture
// budget while kept: runs are kept only when the budget admits their bytes,
// and what they held is given back when they are dropped. At most one set
// is kept at a time. Reads like a pointer to the runs (null when none).
class KeptRuns {
public:
    KeptRuns();   // on the budget all pictures share
    explicit KeptRuns(PictureBudget& budget);
    ~KeptRuns();

    KeptRuns(const KeptRuns&) = delete;
    KeptRuns& operator=(const KeptRuns&) = delete;

    // Drops what is kept, then keeps runs if the budget admits them. False,
    // keeping nothing, for null runs or runs the budget refuses.
    bool keep(std::unique_ptr<PictureRuns> runs);
    void drop();

    const PictureRuns* get() const { return runs_.get(); }
    const PictureRuns* operator->() const { return runs_.get(); }
    explicit operator bool() const { return runs_ != nullptr; }

    friend bool operator==(const KeptRuns& kept, std::nullptr_t) { return !kept; }
    friend bool operator!=(const KeptRuns& kept, std::nullptr_t) { return bool(kept); }
    friend bool operator==(std::nullptr_t, const KeptRuns& kept) { return !kept; }
    friend bool operator!=(std::nullptr_t, const KeptRuns& kept) { return bool(kept); }

private:
    PictureBudget* budget_;
    std::unique_ptr<PictureRuns> runs_;
};
