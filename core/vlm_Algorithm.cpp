// The public face of the algorithm component: every operation hands over to TAlgorithmImpl
// (vlm_AlgorithmImpl.h), whose parts live in the compiler, execution, variables and thread
// files.

#include "vlm_Algorithm.h"

#include "vlm_AlgorithmImpl.h"
#include "vlm_Errors.h"

// Starts with the catalogues in the csReset state; WatchesAfter uses the other constructor, with
// csKept.
TAlgorithm::TAlgorithm(const std::string &name) : TAlgorithm(name, csReset) {}

TAlgorithm::TAlgorithm(const std::string &name, TCatalogueStart catalogues)
    : FImpl(std::make_unique<TAlgorithmImpl>(*this, name, catalogues)) {}

// The worker is ended before any member (handler, hook, list) is destroyed.
TAlgorithm::~TAlgorithm() {
    FImpl->Shutdown();
}

const std::string &TAlgorithm::Name() const {
    return FImpl->FName;
}

std::vector<int> TAlgorithm::CommandLines() const {
    return FImpl->CommandLines();
}

std::shared_ptr<const TCheckedAlgorithm> TAlgorithm::CheckedCommands() const {
    return FImpl->CheckedCommands();
}

TMode TAlgorithm::Mode() const {
    return FImpl->FMode;
}

void TAlgorithm::SetMode(TMode mode) {
    FImpl->FMode = mode;
}

TRunStatus TAlgorithm::Status() const {
    return FImpl->FStatus;
}

bool TAlgorithm::StopRequested() const {
    return FImpl->FStopRequested;
}

TKeyWords &TAlgorithm::KeyWords() {
    return FImpl->FHostKeyWords;
}

const TKeyWords &TAlgorithm::KeyWords() const {
    return FImpl->FHostKeyWords;
}

std::string TAlgorithm::LastFailure() const {
    return FImpl->LastFailure();
}

int TAlgorithm::ReadCommandLine() const {
    int line = 0, column = 0;
    // The read command's stored position is a text offset; PosToLineCol turns it into a line and
    // column, and only the line is returned.
    FImpl->PosToLineCol(FImpl->FReadCommandPosition, line, column);
    return line;
}

void TAlgorithm::Execute() {
    FImpl->Execute();
}

TRunWait TAlgorithm::RunToEnd(TMode mode, const TRunWaitBounds &bounds) {
    // The mode is set before Execute so that this run uses it; the call then blocks in
    // WaitForPassEnd until the pass ends or the given bounds stop the wait.
    SetMode(mode);
    Execute();
    return FImpl->WaitForPassEnd(bounds);
}

void TAlgorithm::Stop() {
    FImpl->Stop();
}

void TAlgorithm::Continue() {
    FImpl->Continue();
}

void TAlgorithm::LoadErrorTexts(const std::string &fileName) {
    // The error texts are loaded under this algorithm's name.
    LoadErrorMessages(fileName, FImpl->FName);
}

void TAlgorithm::SeedRandom(unsigned seed) {
    // Seeding with a fixed value makes the random numbers of the runs that follow repeatable.
    FImpl->FRandom.seed(seed);
}

bool TAlgorithm::EvaluateWatchesNow() {
    return FImpl->EvaluateWatchesNow();
}

std::vector<TWatchResult> TAlgorithm::WatchesAfter(const THistoryState &state,
                                                   const std::vector<TWatchEntry> &watches) const {
    // The watches are evaluated in a separate, temporary algorithm so this one's run state is left
    // as it is; the keywords are copied so that the watch expressions read with the same words as
    // here.
    TAlgorithm past(Name(), csKept); // the interface's language stays
    past.KeyWords().Assign(KeyWords());
    return past.FImpl->WatchesIn(state, watches);
}
