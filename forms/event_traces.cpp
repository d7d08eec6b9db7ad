// The trace names of the events, one table for the controls and one for the
// form, spelt as the device spelt them (both "LooseFocus" and "Lose Focus").
#include "forms/event_traces.h"

#include "forms/control_interface.h"

namespace wc {

namespace {

// Each (type, code) pair occurs once, so the order does not change the lookup; it groups entries
// by event code for ControlTraces. A missing pair, such as a label under X2, gives an empty name
// and therefore no traces.
constexpr ControlTrace kControlTraces[] = {
    {kControlButton, u"X1", u"Button::Click ("},
    {kControlChart, u"X1", u"Chart::Click ("},
    {kControlImage, u"X1", u"Image::Click ("},
    {kControlInput, u"X1", u"Input::Click ("},
    {kControlLabel, u"X1", u"Label::Click ("},
    {kControlDataLabel, u"X1", u"Label::Click ("},
    {kControlList, u"X1", u"List::Click ("},
    {kControlLooper, u"X1", u"Looper::Click ("},
    {kControlTable, u"X1", u"Table::Click ("},
    {kControlCheckBox, u"X2", u"Check::Get Focus ("},
    {kControlComboBox, u"X2", u"Combo::GetFocus ("},
    {kControlInput, u"X2", u"Input::GetFocus ("},
    {kControlList, u"X2", u"List::SetFocus ("},
    {kControlRadioGroup, u"X2", u"Radio::GetFocus ("},
    {kControlTable, u"X2", u"Table::Get Focus ("},
    {kControlCheckBox, u"X3", u"Check::Lose Focus ("},
    {kControlComboBox, u"X3", u"Combo::LooseFocus ("},
    {kControlInput, u"X3", u"Input::LooseFocus ("},
    {kControlList, u"X3", u"List::LoseFocus ("},
    {kControlRadioGroup, u"X3", u"Radio::LoseFocus ("},
    {kControlTable, u"X3", u"Table::Lose Focus ("},
    {kControlComboBox, u"X6", u"Combo::SelectionChange ("},
    {kControlList, u"X6", u"List::SelectionChange ("},
    {kControlRadioGroup, u"X6", u"Radio::SelectionChange ("},
    {kControlLooper, u"X6", u"Looper::SelectionChanged ("},
    {kControlTable, u"X6", u"Table::SelChange ("},
    {kControlInput, u"X6", u"Input::Whenever Modified ("},
    {kControlInput, u"X7", u"Input::DoubleClick ("},
    {kControlList, u"X7", u"List::Double Click ("},
    {kControlTable, u"X7", u"Table::Double Click ("},
    {kControlCheckBox, u"X8", u"Check::Click ("},
    {kControlCheckBox, u"X9", u"Check::Click ("},
    {kControlDraw, u"X10", u"Draw::MouseDown ("},
    {kControlDraw, u"X11", u"Draw::MouseMove ("},
    {kControlDraw, u"X12", u"Draw::MouseUp ("},
    {kControlInput, u"X15", u"Input::KeyPressed ("},
    {kControlTable, u"X15", u"Table::KeyPressed ("},
    {kControlTable, u"X16", u"Table::ColumnHeaderClicked ("},
    {kControlTable, u"X17", u"Table::CellValueModified ("},
    {kControlButton, u"X18", u"Button::RClick ("},
    {kControlChart, u"X18", u"Chart::RClick ("},
    {kControlImage, u"X18", u"Image::RClick ("},
    {kControlInput, u"X18", u"Input::RClick ("},
    {kControlLabel, u"X18", u"Label::RClick ("},
    {kControlDataLabel, u"X18", u"Label::RClick ("},
    {kControlList, u"X18", u"List::RClick ("},
    {kControlLooper, u"X18", u"Looper::RClick ("},
    {kControlTable, u"X18", u"Table::RClick ("},
    {kControlLooper, u"X20", u"Looper::ItemAdded ("},
    {kControlInput, u"S_(6)", u"Input::OnScanned ("},
};

// In the order of FormEvent.
constexpr std::u16string_view kFormTraces[kFormEventCount] = {
    u"Form::Click (",          u"Form::OpenForm (",         u"Form::CloseForm (",
    u"Form::AfterOpenForm (",  u"Form::ScreenRotation (",   u"Form::KeyPressed (",
    u"Form::RClick (",         u"Form::XButtonClick (",     u"Form::Monitor (",
    u"Form::OnSysTrayClick (", u"Form::OnNetConnect (",     u"Form::OnNetDisconnect (",
    u"Form::OnWakeup (",       u"Form::OnScanned (",        u"Form::OnBaracodaScanned (",
    u"Form::OnIdle (",         u"Form::ScanTriggerPressed (", u"Form::ScanTriggerReleased (",
    u"Form::GPIEvent (",       u"Form::OnRFIDTagFound (",   u"Form::PlaneChanged (",
    u"Form::BTDeviceFound (",  u"Form::BTDiscoveryFinished (", u"",
};

}  // namespace

// A linear search over the table; an unknown type or code returns an empty view, which
// MakeEventTraces turns into no traces.
std::u16string_view ControlTraceName(int controlType, std::u16string_view code) {
    for (const ControlTrace& trace : kControlTraces) {
        if (trace.type == controlType && trace.code == code) return trace.name;
    }
    return {};
}

// The whole table in its stored order, grouped by event code.
std::span<const ControlTrace> ControlTraces() { return kControlTraces; }

// There is no range check: the event indexes the table directly, so it must be below
// kFormEventCount; the table's final empty entry gives an empty name.
std::u16string_view FormTraceName(FormEvent event) { return kFormTraces[static_cast<int>(event)]; }

EventTraces MakeEventTraces(std::u16string_view traceName, const Text& subject) {
    // An empty name yields default EventTraces, so events without a trace name produce no entry or
    // exit text.
    if (traceName.empty()) return {};
    // The name views refer to static literals; copying the name into a Text gives an owned string
    // before the subject is appended.
    Text start(traceName);
    start += subject;
    // E.g. the name "Button::Click (" with the subject "OK" gives "Button::Click (OK) <<" on entry
    // and "Button::Click (OK) >>" on exit.
    return {start + u") <<", start + u") >>"};
}

}  // namespace wc
