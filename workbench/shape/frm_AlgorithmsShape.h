#pragma once
// The shape of the active algorithm in the main window: the dock dcpShape with its panel
// (fm_Shape.h) and the View menu's actViewShape. The picture is made from the commands of
// the document's last successful check, the window's own or the live one; a failed check
// keeps the last good picture, marked as out of date. It follows the active document, its
// caret, its stop marks and the command of the run's pause (the editor's active line and
// column, which every pause, a past state of the timeline and an animated run set; a pause
// names the very command of a line that holds several); a run at full speed
// sets no line until it pauses or ends, so it never waits for the picture.
//
// Everything it hears from the window comes in Connect() (frm_AlgorithmsShape.cpp): the
// documents, the window's check, the live check and the language.

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

#include "fm_Shape.h"

class QAction;
class QDockWidget;
class TAlgorithmsRun;
class TWindowHost;
class TfrmEditor;

class TAlgorithmsShape : public QObject {
    Q_OBJECT
public:
    TAlgorithmsShape(TWindowHost &window, TAlgorithmsRun &run);

    QDockWidget *dcpShape = nullptr;
    TfmShape *Shape = nullptr;
    QAction *actViewShape = nullptr;

    void Retranslate();

    // A check of `editor`'s text ended: its commands, or null when it failed.
    void Checked(TfrmEditor *editor, std::shared_ptr<const TCheckedAlgorithm> commands);

private:
    struct TDocumentShape {
        std::shared_ptr<const TCheckedAlgorithm> Commands;
        TShapeState State = ssNone;
    };

    void Connect();
    void Follow(TfrmEditor *editor);
    void ShowEditor(TfrmEditor *editor);
    void ShowStopMarks(TfrmEditor *editor);
    void ExportPicture(const char *format);
    void PrintPicture();

    TWindowHost &W;
    TAlgorithmsRun &Run;
    QPointer<TfrmEditor> FShown;
    QHash<TfrmEditor *, TDocumentShape> FDocuments;
};
