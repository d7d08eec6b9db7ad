// Recording and replay of headers, footers, detail blocks and record loops
// for the drawing outputs. The template reader keeps the recorded text; the
// routines here switch recording on and off and decide when to replay.
#include "printing/pages/page_flow.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "data/result_table.h"
#include "foundation/numbers.h"
#include "printing/engine/page_rules.h"
#include "printing/pages/page_texts.h"

namespace wc {

namespace {

// Index of the job's print text that is put in front of the upper-cased command name when a PD or
// LP has the wrong number of values.
constexpr int kWrongArgumentsText = 5;

// Compares the name without regard to case against every entry, so "ph" and "Ph" both count as PH.
template <std::size_t N>
bool IsOneOf(const Text& name, const std::u16string_view (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&name](std::u16string_view n) {
        return name.EqualsNoCase(n);
    });
}

}  // namespace

bool IsPageSettingCommand(const Text& name) {
    static constexpr std::u16string_view kNames[] = {u"SQ", u"DM", u"HM", u"DS", u"TS",
                                                     u"NL", u"MM", u"SP", u"CR", u"PI"};
    return IsOneOf(name, kNames);
}

bool IsPageBlockCommand(const Text& name) {
    static constexpr std::u16string_view kNames[] = {u"PH", u"/PH", u"PF", u"/PF", u"PD", u"/PD", u"LP", u"/LP"};
    return IsOneOf(name, kNames);
}

PageFlow::PageFlow(PrintJob& job, int wrongBlockCountCode, int wrongLoopCountCode)
    : job_(job), wrongBlockCountCode_(wrongBlockCountCode), wrongLoopCountCode_(wrongLoopCountCode) {}

// A replay sets headerLine, footerLine or its blockLine slot to 0 and puts it back to -1 when it
// ends, so any value of 0 or more means a replay is still running.
bool PageFlow::Replaying() const {
    return job_.headerLine >= 0 || job_.footerLine >= 0 || job_.blockLine.Any();
}

// No page end while the header is replayed, nor while the top of a page that a replay's break
// started is replayed, so neither can start page after page.
bool PageFlow::MayEndPage() const {
    if (job_.headerLine >= 0 || inPageTopAfterReplayBreak_) return false;
    return true;
}

double PageFlow::BodyLimit(float pageHeight, float topMargin, float bottomMargin) const {
    // The flag is true once a PF was met or while the footer itself is replayed; PageBreakLimit
    // chooses between the footer's top and the whole page.
    return PageBreakLimit(job_.footerTop, footerPrinted != 0 || job_.footerLine >= 0, pageHeight, topMargin,
                          bottomMargin);
}

void PageFlow::ReplayPageTopAfterBreak(bool fromReplay) {
    // The flag is saved and restored so that a nested call gives the outer one its state back;
    // with fromReplay false the current state is kept.
    const bool saved = inPageTopAfterReplayBreak_;
    if (fromReplay) inPageTopAfterReplayBreak_ = true;
    ReplayPageTop();
    inPageTopAfterReplayBreak_ = saved;
}

void PageFlow::ReplayPageTop() {
    bool replayed = false;
    // Replays change lastAdvance; when nothing is replayed the saved value comes back, so the page
    // looks untouched and bodyTop stays 0.
    const float savedAdvance = job_.lastAdvance;
    job_.lastAdvance = 0;
    if (!job_.headerText.IsEmpty()) {
        job_.headerLine = 0;
        ReplayUntilEnd();
        job_.headerLine = -1;
        replayed = true;
    }
    for (int slot = 0; slot < job_.slotCount; ++slot) {
        // Only slots whose loop is running (loopLine of 0 or more) and that recorded a detail
        // block are replayed.
        if (job_.loopLine[slot] < 0 || job_.blockText[slot].IsEmpty()) continue;
        ReplayDetailBlock(slot);
        replayed = true;
    }
    if (!replayed) {
        job_.lastAdvance = savedAdvance;
        bodyTop = 0;
        return;
    }
    // The body starts after the last replayed line and its advance, never above 0: cursorY 30 and
    // lastAdvance 5 give 35, and rows start there.
    bodyTop = std::max(cursorY + job_.lastAdvance, 0.0f);
    loopY = bodyTop;
    cursorY = bodyTop;
    job_.lastAdvance = 0;
}

void PageFlow::ReplayFooter() {
    // With a footerTop of 0 nothing is replayed.
    if (job_.footerTop == 0) return;
    const float savedLoopY = loopY;
    job_.footerLine = 0;
    // Footer lines are replayed with loopY at 0, as PF set it while recording; the body's loopY
    // comes back afterwards so its rows go on where they were.
    loopY = 0;
    ReplayUntilEnd();
    job_.footerLine = -1;
    loopY = savedLoopY;
}

void PageFlow::ReplayDetailBlock(int slot) {
    job_.blockLine[slot] = 0;
    ReplayUntilEnd();
    job_.blockLine[slot] = -1;
}

int PageFlow::RunRecordLoop(int slot) {
    // loopLine at 0 marks the loop as running, which also makes ReplayPageTop replay its detail
    // block; runningLoops keeps nested loops in order.
    job_.loopLine[slot] = 0;
    job_.runningLoops.push_back(slot);
    LoopBoundary();
    ResultTable* rows = job_.RecordSet(slot);
    int rowsPrinted = 0;
    int result = 1;
    // A slot that no SQ filled has no rows, whatever its end flag says.
    while (rows != nullptr && rows->rowCount > 0 && !rows->end) {
        // The room check runs only for a loop that advances; a failed page end stops the loop and
        // makes the result 0.
        if (loopAdvance[slot] > 0 && !MakeRoomForLoopRow(slot)) {
            result = 0;
            break;
        }
        ReplayUntilEnd();
        loopY += loopAdvance[slot];
        // The reader position goes back to 0 so that the next row replays the recorded loop from
        // its start.
        job_.loopLine[slot] = 0;
        ResultTable::MoveNext(rows);
        ++rowsPrinted;
    }
    LoopBoundary();
    // loopY ends at the origin of the last row; a loop without rows leaves
    // it where the loop began, so what follows never moves up over what was
    // printed before.
    if (rowsPrinted > 0) loopY -= loopAdvance[slot];
    job_.loopLine[slot] = -1;
    job_.runningLoops.pop_back();
    return result;
}

// Returns 1 for a command handled, 0 after reporting a wrong number of values, nullopt for a name
// this flow does not run.
std::optional<int> PageFlow::ExecuteBlockCommand(const TemplateCommand& command) {
    const Text& name = command.name;
    auto wrongCount = [&](int code) {
        job_.ReportError(code, job_.PrintText(kWrongArgumentsText) + name.Upper());
        return 0;
    };
    if (name.EqualsNoCase(u"PH")) {
        // Only the flag is switched here; the template reader records the text that follows.
        job_.collectingHeader = 1;
        return 1;
    }
    if (name.EqualsNoCase(u"/PH")) {
        job_.collectingHeader = 0;
        // The closing command itself was recorded with the block and is cut off.
        if (!job_.headerText.IsEmpty()) DropClosingCommand(job_.headerText);
        return 1;
    }
    if (name.EqualsNoCase(u"PF")) {
        // PF marks that a footer exists and starts its lines at loopY 0.
        footerPrinted = 1;
        loopY = 0;
        return 1;
    }
    if (name.EqualsNoCase(u"/PF")) return 1;
    if (name.EqualsNoCase(u"PD")) {
        if (command.count != 1) return wrongCount(wrongBlockCountCode_);
        // The template counts slots from 1, so a value of 1 becomes slot 0 before
        // EnsureRecordSlot.
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        job_.blockCollecting[slot] = 1;
        job_.blockText[slot].Empty();
        // The slot goes on the open list so that the next /PD closes the latest open PD.
        PushSlot(openBlocks, slot);
        return 1;
    }
    if (name.EqualsNoCase(u"/PD")) {
        const int slot = PopSlot(openBlocks);
        job_.blockCollecting[slot] = 0;
        if (!job_.blockText[slot].IsEmpty()) DropClosingCommand(job_.blockText[slot]);
        return 1;
    }
    if (name.EqualsNoCase(u"LP")) {
        if (command.count != 2) return wrongCount(wrongLoopCountCode_);
        const int slot = job_.EnsureRecordSlot(TextToInt(command.parameters[0]) - 1);
        // The LP's second value is the advance of one row, added to loopY after each row.
        loopAdvance[slot] = TextToFloat(command.parameters[1]);
        job_.loopCollecting[slot] = 1;
        job_.loopText[slot].Empty();
        PushSlot(openLoops, slot);
        return 1;
    }
    if (name.EqualsNoCase(u"/LP")) {
        const int slot = PopSlot(openLoops);
        job_.loopCollecting[slot] = 0;
        // A loop that recorded nothing has nothing to run.
        if (job_.loopText[slot].IsEmpty()) return 1;
        DropClosingCommand(job_.loopText[slot]);
        // The loop runs at once only when IsCollectingLoop reports no loop still being recorded;
        // otherwise its text stays recorded for a later replay.
        if (!job_.IsCollectingLoop()) return RunRecordLoop(slot);
        return 1;
    }
    return std::nullopt;
}

}  // namespace wc
