// The about box: the version text from versions of four and of three parts, the web line only
// with a configured server, no e-mail line, the logo, and its translation.
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "frm_About.h"
#include "unt_Localization.h"
#include "unt_Version.h"

namespace {

// Builds the path of the English language file from the source folder the build names; the
// translation test loads the about box's texts from it.
QString English() {
    return QString::fromUtf8(VELMORA_SOURCE_DIR) + "/Languages/English.lng";
}

TEST(About, VersionOfFourPartsReadsWithItsBuildAndAnyOtherStaysAsItIs) {
    const std::pair<const char *, const char *> cases[] = {{"1.4.1.1", "1.4  (build 1.1)"},
                                                           {"0.1.0.17", "0.1  (build 0.17)"},
                                                           {"1.4.1", "1.4.1"},
                                                           {"2", "2"},
                                                           {"1.2.3.4.5", "1.2.3.4.5"},
                                                           {"", ""}};
    for (const auto &[version, shown] : cases) {
        EXPECT_EQ(TfrmAbout::VersionText(version), shown) << version;
        // The box built with the same version must show in its label the text that the static
        // VersionText gives.
        TfrmAbout box(nullptr, version, QString());
        EXPECT_EQ(box.lblVersion->text(), shown) << version;
    }
}

TEST(About, ShowsTheOneProjectVersionOfTheBuild) {
    // The build's version has the four parts the box shows with their build number.
    const QString version = GetFileVersionText();
    EXPECT_EQ(version, VELMORA_VERSION);
    // ASSERT rather than EXPECT: without four parts the check for the build suffix below would
    // mean nothing.
    ASSERT_EQ(version.split('.').size(), 4) << version.toStdString();
    TfrmAbout box;
    EXPECT_TRUE(box.lblVersion->text().contains("  (build ")) << box.lblVersion->text().toStdString();
}

TEST(About, WebLineOnlyWithAConfiguredServerAndNeverAnEmailLine) {
    // An empty server string hides both the address and its caption.
    TfrmAbout without(nullptr, "1.0.0.0", QString());
    EXPECT_TRUE(without.lblWeb->isHidden());
    EXPECT_TRUE(without.lblWebCap->isHidden());

    TfrmAbout with(nullptr, "1.0.0.0", "http://127.0.0.1:8765/velmora/");
    EXPECT_FALSE(with.lblWeb->isHidden());
    EXPECT_FALSE(with.lblWebCap->isHidden());
    EXPECT_EQ(with.lblWeb->text(), "http://127.0.0.1:8765/velmora/");
    EXPECT_TRUE(with.lblWeb->font().bold());
    EXPECT_EQ(with.lblWeb->cursor().shape(), Qt::PointingHandCursor);

    // The mail line and its caption stay hidden and empty whether or not a server is configured.
    for (TfrmAbout *box : {&without, &with}) {
        EXPECT_TRUE(box->lblMail->isHidden());
        EXPECT_TRUE(box->lblEmailCap->isHidden());
        EXPECT_TRUE(box->lblMail->text().isEmpty());
    }
}

TEST(About, ServerRootComesFromTheEnvironmentBeforeTheBuild) {
    // Whether the variable was set and its value are kept so that the end of the test can put them
    // back; the workbench main sets it to empty before every run.
    const bool wasSet = qEnvironmentVariableIsSet("VELMORA_SERVER");
    const QByteArray saved = qgetenv("VELMORA_SERVER");
    qputenv("VELMORA_SERVER", " http://127.0.0.1:9/ ");
    // Spaces around the environment's value are trimmed.
    EXPECT_EQ(ServerRoot(), "http://127.0.0.1:9/");
    // Set but empty: no server, even when the build names one.
    qputenv("VELMORA_SERVER", "");
    EXPECT_EQ(ServerRoot(), "");
    // Once unset, the value comes from the build, trimmed the same way.
    qunsetenv("VELMORA_SERVER");
    EXPECT_EQ(ServerRoot(), QString(VELMORA_SERVER).trimmed());
    // Restored only when it was set before; otherwise it is left unset.
    if (wasSet)
        qputenv("VELMORA_SERVER", saved);
}

TEST(About, LanguageFileTranslatesItAndLeavesTheVersionAndAddress) {
    TfrmAbout box(nullptr, "1.4.1.1", "http://127.0.0.1:8765/");
    TranslateForm(&box, English(), false);
    EXPECT_EQ(box.windowTitle(), "About...");
    EXPECT_EQ(box.lblVersionCap->text(), "Version");
    EXPECT_EQ(box.lblAutor->text(), "Made by the Velmora team");
    EXPECT_TRUE(box.lblDescription->text().startsWith("Velmora is a workbench"));
    EXPECT_EQ(box.lblWeb->toolTip(), "Visit the Velmora web site");
    EXPECT_EQ(box.btnOK->text(), "&OK");
    // The version and the address come from the constructor, not from the language file, so
    // translation must leave them as they were.
    EXPECT_EQ(box.lblVersion->text(), "1.4  (build 1.1)");
    EXPECT_EQ(box.lblWeb->text(), "http://127.0.0.1:8765/");
}

TEST(About, OkIsTheDefaultButtonAndTheLogoIsDrawnOnATransparentGround) {
    TfrmAbout box(nullptr, "1.0.0.0", QString());
    EXPECT_TRUE(box.btnOK->isDefault());
    box.show();
    EXPECT_EQ(box.focusWidget(), static_cast<QWidget *>(box.btnOK));
    EXPECT_EQ(box.lblName->font().pixelSize(), 38);

    const QImage logo = TfrmAbout::Logo(96).toImage();
    EXPECT_EQ(logo.size(), QSize(96, 96));
    // The corner is outside the drawn tile and must stay fully transparent, while the centre of
    // the 96 by 96 image is fully opaque.
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);     // the corner outside the tile
    EXPECT_EQ(qAlpha(logo.pixel(48, 48)), 255); // the tile
    EXPECT_EQ(box.imgLogo->size(), QSize(96, 96));
}

} // namespace
