// The GT10 page printer (printer type -8): a template drawn through
// GT10DLL.DLL on one page exactly as tall as its content. The dispatcher
// runs two passes: the first draws on a 20000-dot page, measures where the
// content ends and aborts the page; the second draws the same on a page of
// that height and prints it. Each further copy is another printing pass.
//
// Template units times dotsPerUnit (8, or the PR value as an integer) give
// printer dots. A failed pass aborts its page in the library before the
// session ends, so no half page is left open.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "foundation/numbers.h"
#include "platform/text.h"
#include "printing/engine/print_job.h"
#include "printing/vendor/gt10_printer.h"

namespace wc {

struct DriverCall;

class Gt10Output {
public:
    explicit Gt10Output(PrintJob& job) : job_(job) {}
    // Removes the picture a pass converted.
    ~Gt10Output();
    Gt10Output(const Gt10Output&) = delete;
    Gt10Output& operator=(const Gt10Output&) = delete;

    // One pass: with measuredHeight it measures into it (page 20000 dots,
    // aborted), without it prints on a page of the given height. 1 on
    // success, 0 after a reported failure.
    int PrintGt10(const Text& templatePath, double* measuredHeight, double height);

    // Reads and carries out one command; 0 at the end of the source or
    // after a failure.
    int GenerateGt10Page(TemplateCommand& command);
    // The collected body of a slot's loop, once per row. Returns 1.
    int RunGt10Loop(int slot);

    float cursorY = 0;
    float loopY = 0;
    int lastTextHeight = 16;

private:
    int PrintPass(const Text& templatePath, double* measuredHeight, double height);
    int Scaled(const Text& value) const { return int(TextToFloat(value) * job_.dotsPerUnit); }
    float ScaledFloat(const Text& value) const { return TextToFloat(value) * job_.dotsPerUnit; }
    // The top of an element by the vertical rule, from y as written.
    float PlaceTop(float y);
    int WrongCount(int code, const Text& name);
    int SetJobFont();
    int FontCommand(const TemplateCommand& command);
    int TextBox(const Text& text, const Text& align, const Text& x, float top, const Text& width);
    int TextCommand(const Text& text, const Text& align, const Text& x, const Text& y, const Text& width);
    int MultiLine(const TemplateCommand& command);
    int DrawImage(const TemplateCommand& command);
    int DrawRectangle(const TemplateCommand& command);
    int DrawEllipse(const TemplateCommand& command);
    int DrawLine(const TemplateCommand& command);
    int BlockCommand(const TemplateCommand& command);
    int OpenPage(TemplateCommand& command, double pageHeight);
    // Ends a failed pass: the page aborted, the session closed.
    int FailPass(int code, const Text& message);
    void ResetPassState();

    PrintJob& job_;
    std::unique_ptr<Gt10Printer> printer_;
    bool pageStarted_ = false;
    bool convertedPicture_ = false;
    bool appendMode_ = false;
    Text pendingText_;
    unsigned char fontBold_ = 0;
    unsigned char fontItalic_ = 0;
    unsigned char fontUnderline_ = 0;
    unsigned char fontStrikeout_ = 0;
    std::uint32_t textColor_ = 0;
    int paperHeight_ = 0;
    Text openLoops_;
    Text openBlocks_;
    std::array<float, kRecordSlotLimit> loopAdvance_{};
};

// The driver-table entry of printer type -8.
int RunGt10Driver(PrintJob& job, const DriverCall& call);

}  // namespace wc
