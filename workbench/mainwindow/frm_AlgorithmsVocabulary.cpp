// The main window's vocabulary: one setting for every document (Tools > Mode). An opened
// algorithm that begins with the other vocabulary's begin word switches it, as the mode
// command would, and the status bar says so and names the open documents that begin with the
// begin word of the vocabulary left behind. After every change of the vocabulary the active
// document is checked again at once, so no mark of the old vocabulary stays until the next key.
#include "frm_Algorithms.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>

#include "frm_AlgorithmsDebug.h"
#include "frm_AlgorithmsRun.h"
#include "unt_LiveCheck.h"
#include "unt_Localization.h"
#include "vlm_Encoding.h"
#include "vlm_Vocabulary.h"

namespace {

QString PlainCaption(const QAction *action) {
    QString text = action->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

TVocabulary DocumentVocabulary(const TKeyWords &keyWords, const TfrmEditor *editor) {
    return BeginVocabulary(keyWords, DocumentToCore(editor->Utf8Text()));
}

} // namespace

QString TfrmAlgorithms::VocabularyName(bool pseudoMode) const {
    return PlainCaption(pseudoMode ? actModeKirda : actModeCode);
}

bool TfrmAlgorithms::FollowVocabulary(TfrmEditor *editor) {
    TKeyWords &keyWords = algAlgorithm.KeyWords();
    const TVocabulary found = DocumentVocabulary(keyWords, editor);
    if (found == vcUnknown || (found == vcPseudo) == keyWords.PseudoMode)
        return false;
    const bool pseudo = found == vcPseudo;
    keyWords.PseudoMode = pseudo;
    VocabularyChanged();

    QString text =
        FormatMessage(QStringLiteral("VocabularyFollowed"), {editor->Caption(), VocabularyName(pseudo)});
    QStringList left;
    for (const TfrmEditor *other : std::as_const(FEditors))
        if (other != editor && DocumentVocabulary(keyWords, other) == (pseudo ? vcCode : vcPseudo))
            left << other->Caption();
    if (!left.isEmpty())
        text += u' ' + FormatMessage(QStringLiteral("VocabularyLeftBehind"),
                                     {VocabularyName(!pseudo), left.join(QLatin1String(", "))});
    pnlHint->setText(text);
    pnlHint->setToolTip(text);
    return true;
}

void TfrmAlgorithms::VocabularyChanged() {
    RefreshKeyWordLists();
    if (!FAlgorithmsRun || !FAlgorithmsRun->Debug())
        return;
    if (TfrmEditor *editor = ActiveEditor()) {
        TLiveCheck *check = FAlgorithmsRun->Debug()->LiveCheck;
        check->Schedule(editor);
        check->CheckNow();
    }
}

QString TfrmAlgorithms::VocabularyAdvice(const TfrmEditor *editor) const {
    const TKeyWords &keyWords = algAlgorithm.KeyWords();
    const TVocabulary found = DocumentVocabulary(keyWords, editor);
    if (found == vcUnknown || (found == vcPseudo) == keyWords.PseudoMode)
        return {};
    return FormatMessage(QStringLiteral("VocabularyAdvice"), {VocabularyName(found == vcPseudo)});
}
