// The page flow the drawing outputs share (the PDF document and the
// device-context page): the block commands that record headers, footers,
// detail blocks and record loops, and their replay at the top and bottom of
// a page and once per record. The outputs supply the replay of recorded text
// and the room check before a loop's row; the page end itself is theirs.
//
// After a page end the body of the new page starts below what the header and
// the detail blocks drew, so rows moved to the next page never print over
// the header. A header replay never breaks a page (a header taller than the
// page would start page after page); a footer or detail-block replay may, so
// an oversized footer goes on to the next page instead of running off this
// one. The top of a page that such a break starts breaks no page itself.
#pragma once

#include <array>
#include <optional>

#include "platform/text.h"
#include "printing/engine/print_job.h"

namespace wc {

// The setting commands every page output hands to the job (SQ, DM, HM, DS,
// TS, NL, MM, SP, CR, PI) and the block commands its page flow runs (PH, PF,
// PD, LP and their closing forms).
bool IsPageSettingCommand(const Text& name);
bool IsPageBlockCommand(const Text& name);

class PageFlow {
public:
    // The error codes of a PD and an LP with the wrong number of values.
    PageFlow(PrintJob& job, int wrongBlockCountCode, int wrongLoopCountCode);
    virtual ~PageFlow() = default;
    PageFlow(const PageFlow&) = delete;
    PageFlow& operator=(const PageFlow&) = delete;

    // PH, /PH, PF, /PF, PD, /PD, LP and /LP; nullopt for any other name.
    std::optional<int> ExecuteBlockCommand(const TemplateCommand& command);
    // The top of a new page: the header, then the detail blocks of the loops
    // running now; the body starts below what they drew.
    void ReplayPageTop();
    void ReplayFooter();
    void ReplayDetailBlock(int slot);
    // The loop recorded for slot, once per row of its record set; 0 when a
    // page end failed, which ends the loop and the rendering.
    int RunRecordLoop(int slot);
    // A header, footer or detail block is being replayed.
    bool Replaying() const;
    // Whether a room check may end the page now (see above).
    bool MayEndPage() const;
    // The bottom limit of the body: the footer's top while a footer waits to
    // be printed, else (also while the footer is replayed) the whole page.
    double BodyLimit(float pageHeight, float topMargin, float bottomMargin) const;
    // The top of the page that a room check has just started: the header and
    // detail blocks, breaking no page when the check came from a replay.
    void ReplayPageTopAfterBreak(bool fromReplay);

    float cursorY = 0;
    float loopY = 0;
    // Where the body of the current page starts below the replayed header and
    // detail blocks (0 without them).
    float bodyTop = 0;
    unsigned char footerPrinted = 0;
    Text openLoops;
    Text openBlocks;
    std::array<float, kRecordSlotLimit> loopAdvance{};

protected:
    // Runs the recorded text the job's reader stands in until it ends.
    virtual void ReplayUntilEnd() = 0;
    // Room for one more row of the loop in slot (a page end if needed);
    // false when the page end failed.
    virtual bool MakeRoomForLoopRow(int slot) = 0;
    // A record loop starts or has ended.
    virtual void LoopBoundary() {}

    PrintJob& job_;

private:
    // Set while the top of a page started from inside a replay is replayed.
    bool inPageTopAfterReplayBreak_ = false;
    int wrongBlockCountCode_;
    int wrongLoopCountCode_;
};

}  // namespace wc
