// The message-box service: a scripted handler answers, and without one the
// default button does.
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace wc {
namespace {

TEST(MessageBox, WithoutAHandlerTheDefaultButtonAnswers) {
    struct Case { unsigned type; int answer; };
    const Case cases[] = {
        {kMbOk | kMbIconError, kIdOk},
        {kMbYesNo, kIdYes},
        {kMbYesNo | kMbDefaultButton2, kIdNo},
        {kMbYesNoCancel | kMbDefaultButton3, kIdCancel},
        {kMbOkCancel | kMbDefaultButton3, kIdOk},  // no third button: the first
        {kMbRetryCancel, kIdRetry},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowMessageBox(u"text", u"caption", c.type), c.answer) << c.type;
    }
}

TEST(MessageBox, AnInstalledHandlerSeesTheBoxAndAnswers) {
    Text seen;
    MessageBoxHandler previous = SetMessageBoxHandler([&](const Text& text, const Text& caption, unsigned) {
        seen = caption + u":" + text;
        return kIdNo;
    });
    EXPECT_EQ(ShowMessageBox(u"Delete?", u"Q", kMbYesNo), kIdNo);
    EXPECT_EQ(seen, Text(u"Q:Delete?"));
    SetMessageBoxHandler(previous);
}

}  // namespace
}  // namespace wc
