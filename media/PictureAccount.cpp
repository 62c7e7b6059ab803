#include "media/PictureAccount.h"

#include "media/Error.h"
#include "resources/PictureBudget.h"

PictureAccount::PictureAccount() : PictureAccount(pictureBudget()) {}

PictureAccount::PictureAccount(PictureBudget& budget) : budget_(&budget) {}

PictureAccount::~PictureAccount()
{
    giveBack();
}

// A picture that would take the pictures past their shared budget ends the
// show as a picture that cannot be loaded does, saying why.
void PictureAccount::admit(const char* name, int width, int height, int bytesPerPixel)
{
    if (!admits(pictureBytes(width, height, bytesPerPixel)))
        refuse(name);
}

bool PictureAccount::admits(size_t bytes)
{
    return budget_->admits(bytes);
}

void PictureAccount::refuse(const char* name) const
{
    throw Error("Cannot Load Bitmap: '%s' (%s)", name, budget_->refusalText());
}

unsigned PictureAccount::refusals() const
{
    return budget_->refusals();
}

void PictureAccount::count(const SDL_Surface* picture)
{
    giveBack();
    budget_->hold(picture);
    counted_ = picture;
}

void PictureAccount::giveBack()
{
    if (counted_ == nullptr)
        return;
    budget_->forget(counted_);
    counted_ = nullptr;
}
