// The window's box on a file the link rules probably do not read as it means: shown once the
// report is, beside the main window and not in its way, with the warning lumova-report says,
// and not again once the user asked so.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <string>

#include "app/reading_warning_box.hpp"
#include "network/link_readers.hpp"
#include "outputs/link_file_check_text.hpp"
#include "tests/app/window_test_support.hpp"
#include "tests/support/edge_list_shapes.hpp"
#include "tests/support/test_support.hpp"

namespace lumova {
namespace {

// The settings in a folder of the test's own, so that neither the user's choice nor the
// test's reaches the other.
class ReadingWarningWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.path().string()));
    }
    testing::TempDir settings_;
    testing::TempDir dir_;
};

struct Placement {
    QRect memo, save, close;
    bool operator==(const Placement&) const = default;
};

Placement PlacementOf(const TForm1& form) {
    return {form.Memo1->geometry(), form.Button1->geometry(), form.Button2->geometry()};
}

TEST_F(ReadingWarningWindow, ShownOnceBesideTheReportAndNotAgainWhenAsked) {
    const std::string sheet = dir_.Write("sheet.csv", testing::EdgeListShapes().front().bytes);
    const std::string clean = dir_.Write("clean.txt", testing::CleanLinkFile());

    Window plain(clean);
    QTest::qWait(50);
    EXPECT_EQ(plain.form->ReadingWarning(), nullptr);

    Window window(sheet);
    EXPECT_FALSE(window.visible_after_creation);
    QTRY_VERIFY(window.form->ReadingWarning() != nullptr);
    auto* box = qobject_cast<ReadingWarningBox*>(window.form->ReadingWarning());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QString said = box->findChild<QLabel*>(QStringLiteral("WarningText"))->text();
    EXPECT_EQ(said.toStdString(), LinkFileWarning(CheckLinkFile(sheet, false), sheet));
    EXPECT_TRUE(said.contains(QStringLiteral("--check")));

    // The main window, its report and its buttons are as for any file.
    EXPECT_EQ(PlacementOf(*window.form), PlacementOf(*plain.form));
    EXPECT_EQ(window.form->report().Lines(), RunOn(sheet));
    EXPECT_TRUE(window.form->Button1->isEnabled());
    EXPECT_TRUE(window.form->Button2->isEnabled());

    box->DontShowAgain->setChecked(true);
    box->OkButton->click();
    QTRY_VERIFY(window.form->ReadingWarning() == nullptr);
    EXPECT_TRUE(ReadingWarningBox::Hidden());
    EXPECT_EQ(window.end_requests, 0) << "the box ended the program";

    Window again(sheet);
    QTest::qWait(50);
    EXPECT_EQ(again.form->ReadingWarning(), nullptr);
}

TEST_F(ReadingWarningWindow, ClosedWithoutTheChoiceItComesBack) {
    const std::string tabs = dir_.Write("tabs.txt", "a\tb\nb\tc\n");
    {
        Window first(tabs);
        QTRY_VERIFY(first.form->ReadingWarning() != nullptr);
        first.form->ReadingWarning()->close();
        QTRY_VERIFY(first.form->ReadingWarning() == nullptr);
    }
    EXPECT_FALSE(ReadingWarningBox::Hidden());
    Window second(tabs);
    QTRY_VERIFY(second.form->ReadingWarning() != nullptr);
}

}  // namespace
}  // namespace lumova
