#pragma once
// The about box: the program's name, version and maker, a short description, and a link to
// the help and update server when one is configured. Velmora has no maker's e-mail address,
// so the e-mail line (lblEmailCap, lblMail) is never shown.
//
// Element names (language-file keys, section "frmAbout"): imgLogo, lblName, lblVersionCap,
// lblVersion, lblAutor, lblEmailCap, lblMail, lblWebCap, lblWeb, lblDescription, btnOK.

#include <QDialog>

#include "unt_Version.h"

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // `version` as GetFileVersionText gives it; `serverRoot` empty hides the web line.
    explicit TfrmAbout(QWidget *parent = nullptr, const QString &version = GetFileVersionText(),
                       const QString &serverRoot = ServerRoot());

    // A version of four parts a.b.c.d reads "a.b  (build c.d)"; any other stays as it is.
    static QString VersionText(const QString &version);
    // The logo, drawn for Velmora.
    static QPixmap Logo(int size);

    QLabel *imgLogo = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblVersionCap = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblAutor = nullptr;
    QLabel *lblEmailCap = nullptr;
    QLabel *lblMail = nullptr;
    QLabel *lblWebCap = nullptr;
    QLabel *lblWeb = nullptr;
    QLabel *lblDescription = nullptr;
    QPushButton *btnOK = nullptr;

    QString WebAddress() const { return FServerRoot; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lblWebClick();

    QString FServerRoot;
};
