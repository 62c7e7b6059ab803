#pragma once
#include <cstddef>

struct SDL_Surface;
class PictureBudget;

// What one Surface's own pixels hold of the picture budget. Before a picture
// is made the budget is asked, and a picture that would pass it is refused
// with the Error every unloadable picture gives; the SDL surface made is
// then counted until it is given back. At most one surface is counted at a
// time: counting another gives back the first.
class PictureAccount {
public:
    PictureAccount();   // on the budget all pictures share
    explicit PictureAccount(PictureBudget& budget);
    ~PictureAccount();

    PictureAccount(const PictureAccount&) = delete;
    PictureAccount& operator=(const PictureAccount&) = delete;

    // Throws Error "Cannot Load Bitmap: '<name>' (<why>)" unless a picture of
    // width x height pixels of bytesPerPixel fits beside all that is held.
    void admit(const char* name, int width, int height, int bytesPerPixel);
    // The same, for `bytes` said by a picture's header: false instead of a
    // throw, so that a reader may still try the picture as another kind.
    bool admits(size_t bytes);
    // Throws that Error with the budget's reason for its last refusal.
    [[noreturn]] void refuse(const char* name) const;
    // Refusals the budget has made so far (also those its readers asked for).
    unsigned refusals() const;

    void count(const SDL_Surface* picture);   // null counts nothing
    void giveBack();
    const SDL_Surface* counted() const { return counted_; }

private:
    PictureBudget* budget_;
    const SDL_Surface* counted_ = nullptr;
};
