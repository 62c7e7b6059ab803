#include "media/KeptRuns.h"

#include "resources/PictureBudget.h"

KeptRuns::KeptRuns() : KeptRuns(pictureBudget()) {}

KeptRuns::KeptRuns(PictureBudget& budget) : budget_(&budget) {}

KeptRuns::~KeptRuns()
{
    drop();
}

bool KeptRuns::keep(std::unique_ptr<PictureRuns> runs)
{
    drop();
    // The runs are a second copy of the picture, so they count against the
    // budget too.
    if (runs == nullptr || !budget_->admits(runs->bytes()))
        return false;
    budget_->hold(runs.get(), runs->bytes());
    runs_ = std::move(runs);
    return true;
}

void KeptRuns::drop()
{
    if (runs_ == nullptr)
        return;
    budget_->forget(runs_.get());
    runs_.reset();
}
