// The soft keyboard dialog: the key table, the field's edits and latches,
// the keys laid out from the keyboard's dialog units, and the hardware keys.
#include "controls/soft_keyboard.h"

#include <algorithm>
#include <array>

#include "platform/ui/desktop.h"
#include "platform/ui/messages.h"
#include "platform/ui/system.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/edit.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// Enter puts these two characters into the field, one insertion each; a typed carriage return is
// also what decides whether Enter accepts the dialog.
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';

// A character key in dialog units and the character it types in each layer.
struct CharacterKey {
    // id is the button's control id, which OnCommand receives and FindCharacterKey looks up; x and
    // y are the top-left corner in dialog units, turned into pixels by ScaledItemRect.
    int id;
    int x, y;
    char16_t lower, upper, accentLower, accentUpper;
};
// Every character key has this size; columns in the table are 13 or 14 units apart, so
// neighbouring keys of width 14 touch or overlap by one unit.
constexpr int kKeyWidth = 14;
constexpr int kKeyHeight = 13;

// Ids must be distinct, since FindCharacterKey stops at the first match. Several keys type the
// same character in both plain layers, so Shift and Caps Lock change only the letters: key 1246
// types a double quote in both, and an accented o in the accent layers.
constexpr std::array<CharacterKey, 54> kCharacterKeys = {{
    {1249, 1, 35, u'q', u'Q', u'à', u'À'},     {1256, 14, 35, u'w', u'W', u'á', u'Á'},
    {1235, 27, 35, u'e', u'E', u'â', u'Â'},    {1250, 41, 35, u'r', u'R', u'ã', u'Ã'},
    {1252, 54, 35, u't', u'T', u'ä', u'Ä'},    {1258, 67, 35, u'y', u'Y', u'å', u'Å'},
    {1253, 80, 35, u'u', u'U', u'è', u'È'},    {1240, 94, 35, u'i', u'I', u'é', u'É'},
    {1247, 107, 35, u'o', u'O', u'ê', u'Ê'},   {1248, 120, 35, u'p', u'P', u'ë', u'Ë'},
    {1322, 1, 47, u'a', u'A', u'ì', u'Ì'},     {1251, 14, 47, u's', u'S', u'í', u'Í'},
    {1234, 27, 47, u'd', u'D', u'î', u'Î'},    {1236, 41, 47, u'f', u'F', u'ï', u'Ï'},
    {1237, 54, 47, u'g', u'G', u'ñ', u'Ñ'},    {1238, 67, 47, u'h', u'H', u'ò', u'Ò'},
    {1241, 80, 47, u'j', u'J', u'ó', u'Ó'},    {1242, 94, 47, u'k', u'K', u'ô', u'Ô'},
    {1243, 107, 47, u'l', u'L', u'õ', u'Õ'},   {1246, 120, 47, u'"', u'"', u'ö', u'Ö'},
    {1259, 1, 59, u'z', u'Z', u'ù', u'Ù'},     {1257, 14, 59, u'x', u'X', u'ú', u'Ú'},
    {1233, 27, 59, u'c', u'C', u'û', u'Û'},    {1255, 41, 59, u'v', u'V', u'ü', u'Ü'},
    {1226, 54, 59, u'b', u'B', u'ß', u'ß'},    {1245, 67, 59, u'n', u'N', u'þ', u'Þ'},
    {1244, 80, 59, u'm', u'M', u'ý', u'Ý'},    {1261, 94, 59, u';', u';', u'æ', u'Æ'},
    {1260, 107, 59, u':', u':', u'ð', u'Ð'},   {1287, 120, 59, u'_', u'_', u'ø', u'Ø'},
    {1290, 94, 72, u',', u',', u'ç', u'Ç'},    {1263, 1, 87, u'(', u'(', u'?', u'¿'},
    {1264, 14, 87, u')', u')', u'!', u'¡'},    {1266, 27, 87, u'[', u'[', u'¢', u'¢'},
    {1270, 41, 87, u']', u']', u'¥', u'¥'},    {1286, 54, 87, u'@', u'@', u'§', u'§'},
    {1288, 67, 87, u'€', u'€', u'£', u'£'},    {1267, 94, 87, u'1', u'1', u'<', u'<'},
    {1268, 107, 87, u'2', u'2', u'>', u'>'},   {1269, 120, 87, u'3', u'3', u'\\', u'\\'},
    {1282, 1, 99, u'%', u'%', u'$', u'$'},     {1274, 14, 99, u'&', u'&', u'¶', u'¶'},
    {1271, 27, 99, u'-', u'-', u'±', u'±'},    {1272, 41, 99, u'+', u'+', u'°', u'°'},
    {1278, 54, 99, u'*', u'*', u'º', u'º'},    {1279, 67, 99, u'/', u'/', u'ª', u'ª'},
    {1275, 94, 99, u'4', u'4', u'«', u'«'},    {1276, 107, 99, u'5', u'5', u'»', u'»'},
    {1277, 120, 99, u'6', u'6', u'#', u'#'},   {1283, 94, 111, u'7', u'7', u'=', u'='},
    {1284, 107, 111, u'8', u'8', u'®', u'®'},  {1285, 120, 111, u'9', u'9', u'©', u'©'},
    {1291, 107, 123, u'0', u'0', u'{', u'{'},  {1289, 120, 123, u'.', u'.', u'}', u'}'},
}};

// The other keys: id, x, y, width, height, and the index of their caption
// among the caller's seven (-1: a fixed caption).
struct FunctionKey {
    // A latch key is made as a push-like auto check box, so it stays down until pressed again and
    // ReadLatches can read its state; a caption index whose caption is empty falls back to the
    // fixed caption.
    int id;
    int x, y, width, height;
    int captionIndex;
    const char16_t* caption;
    bool latch;
};
// The rows end at x 120 + 14 = 134 and the OK row at y 141 + 14 = 155, inside the 137 by 158
// dialog below.
constexpr std::array<FunctionKey, 9> kFunctionKeys = {{
    {SoftKeyboardDlg::kCapsLockKey, 1, 111, 40, 13, 3, u"Caps Lock", true},
    {SoftKeyboardDlg::kShiftKey, 1, 123, 40, 13, 4, u"Shift", true},
    {SoftKeyboardDlg::kAccentKey, 1, 72, 14, 13, -1, u"áü", true},
    {SoftKeyboardDlg::kSpaceKey, 27, 72, 66, 13, 2, u"Space", false},
    {SoftKeyboardDlg::kEnterKey, 107, 72, 27, 13, 6, u"Enter", false},
    {SoftKeyboardDlg::kClearKey, 54, 111, 27, 13, 5, u"Clear", false},
    {SoftKeyboardDlg::kBackspaceKey, 54, 123, 27, 13, -1, u"<-----", false},
    {SoftKeyboardDlg::kOkKey, 2, 141, 50, 14, 0, u"OK", false},
    {SoftKeyboardDlg::kCancelKey, 84, 141, 50, 14, 1, u"Cancel", false},
}};
// The field spans y 1 to 32, above the first key row at y 35.
constexpr DialogItemLayout kFieldLayout = {3, 1, 131, 31};
constexpr int kDialogWidth = 137;
constexpr int kDialogHeight = 158;

// Returns null for function keys and any other id; that null is how SoftKeyCharacter yields 0 and
// OnCommand falls through to its switch.
const CharacterKey* FindCharacterKey(int id) {
    for (const CharacterKey& key : kCharacterKeys)
        if (key.id == id) return &key;
    return nullptr;
}

// The keys that get pictures, in the order they get them.
constexpr std::array<int, 63> kPictureOrder = {
    1249, 1256, 1235, 1250, 1252, 1258, 1253, 1240, 1247, 1248,  // Q to P
    1322, 1251, 1234, 1236, 1237, 1238, 1241, 1242, 1243, 1246,  // A to L, quote
    1259, 1257, 1233, 1255, 1226, 1245, 1244, 1261, 1260, 1287,  // Z to M ; : _
    SoftKeyboardDlg::kAccentKey, SoftKeyboardDlg::kSpaceKey, 1290, SoftKeyboardDlg::kEnterKey,
    1263, 1264, 1266, 1270, 1286, 1288,  // ( ) [ ] @ euro
    1267, 1268, 1269,                    // 1 2 3
    1282, 1274, 1271, 1272, 1278, 1279,  // % & - + * /
    1275, 1276, 1277,                    // 4 5 6
    SoftKeyboardDlg::kCapsLockKey, SoftKeyboardDlg::kClearKey,
    1283, 1284, 1285,                    // 7 8 9
    SoftKeyboardDlg::kShiftKey, SoftKeyboardDlg::kBackspaceKey,
    1291, 1289,                          // 0 and the full stop
    SoftKeyboardDlg::kOkKey, SoftKeyboardDlg::kCancelKey,
};

// Handed to RunNoted by Run; Running returns whatever it holds.
SoftKeyboardDlg* runningKeyboard = nullptr;

// A key's caption: its character, with an ampersand doubled so the button
// shows it instead of taking it for a mnemonic mark.
Text KeyCaption(char16_t c) { return c == u'&' ? Text(u"&&") : Text(std::u16string(1, c)); }

}  // namespace

// Returns 0 for an id that is no character key, which callers test to tell character keys from the
// others; the final return is reached only with a layer outside the four listed.
char16_t SoftKeyCharacter(int keyId, SoftKeyLayer layer) {
    const CharacterKey* key = FindCharacterKey(keyId);
    if (!key) return 0;
    switch (layer) {
        case SoftKeyLayer::Lower: return key->lower;
        case SoftKeyLayer::Upper: return key->upper;
        case SoftKeyLayer::AccentLower: return key->accentLower;
        case SoftKeyLayer::AccentUpper: return key->accentUpper;
    }
    return 0;
}

// Built once, on the first call, in table order; C++ makes the initialisation of a function-local
// static run once even with concurrent callers.
const std::vector<int>& SoftCharacterKeys() {
    static const std::vector<int> ids = [] {
        std::vector<int> all;
        for (const CharacterKey& key : kCharacterKeys) all.push_back(key.id);
        return all;
    }();
    return ids;
}

// Caps Lock and Shift cancel each other: the upper layer only when exactly one is on, so both on
// gives lower case. The accent latch picks the accent pair independently.
SoftKeyLayer SoftKeyboardField::Layer() const {
    bool upper = capsLock != shift;
    if (accents) return upper ? SoftKeyLayer::AccentUpper : SoftKeyLayer::AccentLower;
    return upper ? SoftKeyLayer::Upper : SoftKeyLayer::Lower;
}

// Replaces the selection with key; a maximum length of 0 or less means no limit. The selection is
// removed before the limit is checked, so in a full field it is still deleted and the caret lands
// at its start. Example: "abcd", selection 3 to 1, key "X", no limit: "ad", then "aXd", caret 2.
// Shift lasts one insertion even when nothing went in; the return tells the caller to refresh
// captions.
bool SoftKeyboardField::InsertText(const Text& key) {
    const int start = std::min(selectionStart, selectionEnd);
    const int end = std::max(selectionStart, selectionEnd);
    text = text.Left(start) + text.Mid(end);
    bool inserted = false;
    if (maximumLength <= 0 || text.GetLength() < maximumLength) {
        text = text.Left(start) + key + text.Mid(start);
        inserted = true;
    }
    selectionStart = selectionEnd = inserted ? start + key.GetLength() : start;
    const bool shiftWasOn = shift;
    shift = false;
    return shiftWasOn;
}

// Each character is checked against the limit separately, so with one place left only the carriage
// return goes in. The second call always returns false, as the first cleared shift.
bool SoftKeyboardField::Enter() {
    bool changed = InsertText(Text(std::u16string(1, kCarriageReturn)));
    return InsertText(Text(std::u16string(1, kLineFeed))) || changed;
}

// With a selection, deletes it; otherwise the character before the caret; at position 0 nothing
// changes. Shift is left as it is.
void SoftKeyboardField::Backspace() {
    const int start = std::min(selectionStart, selectionEnd);
    const int end = std::max(selectionStart, selectionEnd);
    if (start != end) {
        text = text.Left(start) + text.Mid(end);
        selectionStart = selectionEnd = start;
    } else if (start >= 1) {
        text = text.Left(start - 1) + text.Mid(start);
        selectionStart = selectionEnd = start - 1;
    }
}

// The latches are kept.
void SoftKeyboardField::Clear() {
    text = Text();
    selectionStart = selectionEnd = 0;
}

SoftKeyboardDlg::SoftKeyboardDlg() = default;
SoftKeyboardDlg::~SoftKeyboardDlg() = default;

SoftKeyboardDlg* SoftKeyboardDlg::Running() { return runningKeyboard; }

// Returns what RunNoted returns; runningKeyboard is passed so that Running can reach this dialog.
int SoftKeyboardDlg::Run(ui::Window* owner) {
    // Without a caption, or when the form keeps no room for the input panel,
    // the keyboard takes the whole screen.
    if (caption.IsEmpty() || !inputPanel) {
        ui::Size screen = ui::ScreenSize();
        SetDialogRect({0, 0, screen.cx, screen.cy});
        // The keys shrink where the designed layout would not fit the screen.
        const double dpi = DialogDpiFactor();
        // std::min lets the scales only shrink: each becomes at most the screen extent divided by
        // the designed extent in pixels, the height first losing kDialogFixedPart scaled to the
        // DPI.
        scaleX = std::min(scaleX, screen.cx / (kDialogWidth * kDialogUnitX * dpi));
        scaleY = std::min(scaleY, (screen.cy - ui::ScaleToDpi(kDialogFixedPart)) / (kDialogHeight * kDialogUnitY * dpi));
    } else {
        SetDialogRect(CentredDialogRect(kDialogWidth, kDialogHeight, scaleX, scaleY));
    }
    SetDialogStyle(ui::WS_POPUP | ui::WS_CAPTION | ui::WS_BORDER);
    SetDialogTitle(caption);
    return RunNoted(runningKeyboard, *this, owner);
}

// Makes the field, then the 54 character keys, then the 9 function keys, all owned by keys_ or
// edit_. Character keys start with their upper-layer caption; RefreshKeyCaptions later sets the
// current layer's.
void SoftKeyboardDlg::MakeControls() {
    std::uint32_t fieldStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_READONLY | ui::ES_NOHIDESEL;
    // A password field is one line of stars.
    if (!password) fieldStyle |= ui::ES_MULTILINE | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL;
    edit_ = std::make_unique<ui::Edit>();
    edit_->CreateControl(this, ScaledItemRect(kFieldLayout, scaleX, scaleY), fieldStyle, kField);
    // The field is read-only and all editing goes through field_; 0 shows characters as they are.
    edit_->SendMessage(ui::EM_SETPASSWORDCHAR, password ? u'*' : 0);
    for (const CharacterKey& k : kCharacterKeys) {
        auto key = std::make_unique<ui::Button>();
        key->CreateControl(this, ScaledItemRect({k.x, k.y, kKeyWidth, kKeyHeight}, scaleX, scaleY),
                           ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_PUSHBUTTON | ui::BS_CENTER, k.id,
                           KeyCaption(k.upper));
        keys_.push_back(std::move(key));
    }
    for (const FunctionKey& k : kFunctionKeys) {
        Text label(k.caption);
        if (k.captionIndex >= 0 && !captions[k.captionIndex].IsEmpty()) label = captions[k.captionIndex];
        // Function keys start hidden and get WS_VISIBLE below, so the Enter key stays hidden
        // unless multiLine.
        std::uint32_t style = ui::WS_CHILD | (k.latch ? ui::BS_AUTOCHECKBOX | ui::BS_PUSHLIKE : ui::BS_PUSHBUTTON);
        // The line-break key only where the text may have lines.
        if (k.id != kEnterKey || multiLine) style |= ui::WS_VISIBLE;
        auto key = std::make_unique<ui::Button>();
        key->CreateControl(this, ScaledItemRect({k.x, k.y, k.width, k.height}, scaleX, scaleY), style, k.id, label);
        keys_.push_back(std::move(key));
    }
}

// Controls must exist before look_ dresses them and before the latch buttons are checked. field_
// is rebuilt from the dialog's inputs with the whole text selected, so the first key typed
// replaces it; the accent latch starts off.
bool SoftKeyboardDlg::OnInitDialog() {
    SetWindowText(caption);
    MakeControls();
    look_.MakeFonts(appState, scaleY);
    look_.Dress(*edit_, DialogItemKind::InputField);
    for (auto& key : keys_) look_.Dress(*key, DialogItemKind::Key);
    look_.CoverKeys(*this, kPictureOrder);
    field_ = SoftKeyboardField{};
    field_.text = text;
    field_.maximumLength = maximumLength;
    field_.capsLock = capsLock;
    field_.shift = shift;
    field_.selectionStart = 0;
    field_.selectionEnd = text.GetLength();
    if (auto* caps = dynamic_cast<ui::Button*>(GetDlgItem(kCapsLockKey))) caps->SetCheck(capsLock ? 1 : 0);
    if (auto* shiftKey = dynamic_cast<ui::Button*>(GetDlgItem(kShiftKey))) shiftKey->SetCheck(shift ? 1 : 0);
    RefreshKeyCaptions();
    ShowField();
    return false;  // the field has the focus
}

// The buttons' check states are the latch state: read before every key click or typed character,
// so a latch pressed just now counts.
void SoftKeyboardDlg::ReadLatches() {
    auto checked = [&](int id) {
        auto* key = dynamic_cast<ui::Button*>(GetDlgItem(id));
        return key && key->GetCheck() == ui::BST_CHECKED;
    };
    field_.capsLock = checked(kCapsLockKey);
    field_.shift = checked(kShiftKey);
    field_.accents = checked(kAccentKey);
}

// Shift's button is set from field_.shift because InsertText turns Shift off after one character;
// then every character key shows its character for the current layer.
void SoftKeyboardDlg::RefreshKeyCaptions() {
    if (auto* shiftKey = dynamic_cast<ui::Button*>(GetDlgItem(kShiftKey))) shiftKey->SetCheck(field_.shift ? 1 : 0);
    const SoftKeyLayer layer = field_.Layer();
    for (const CharacterKey& k : kCharacterKeys) {
        if (ui::Window* key = GetDlgItem(k.id)) key->SetWindowText(KeyCaption(SoftKeyCharacter(k.id, layer)));
    }
    look_.RepaintPictures();
}

// Rewrites the whole field and selection each time, scrolls the caret into view and takes the
// focus back from the clicked button.
void SoftKeyboardDlg::ShowField() {
    if (!edit_) return;
    edit_->SetWindowText(field_.text);
    edit_->SetSel(field_.selectionStart, field_.selectionEnd);
    edit_->SendMessage(ui::EM_SCROLLCARET);
    edit_->SetFocus();
}

// Only acceptance copies the edit back; Cancel leaves text as the caller set it.
void SoftKeyboardDlg::Accept() {
    text = field_.text;
    EndDialog(kDialogAccepted);
}

// The low word of wParam is the control id. Character keys are handled first; the latch keys need
// only a caption refresh, as ReadLatches has already read them.
bool SoftKeyboardDlg::OnCommand(ui::WParam wParam, ui::LParam lParam) {
    const int id = static_cast<int>(wParam & 0xFFFF);
    ReadLatches();
    if (char16_t c = SoftKeyCharacter(id, field_.Layer())) {
        if (field_.InsertText(Text(std::u16string(1, c)))) RefreshKeyCaptions();
        ShowField();
        return true;
    }
    switch (id) {
        case kCapsLockKey:
        case kShiftKey:
        case kAccentKey: RefreshKeyCaptions(); break;
        case kSpaceKey:
            if (field_.InsertText(Text(u" "))) RefreshKeyCaptions();
            break;
        case kEnterKey:
            if (field_.Enter()) RefreshKeyCaptions();
            break;
        case kClearKey: field_.Clear(); break;
        case kBackspaceKey: field_.Backspace(); break;
        case kOkKey: Accept(); return true;
        case kCancelKey: EndDialog(0); return true;
        case ui::IDOK: return true;  // the dialog manager's OK is not the keyboard's
        default: return ui::Dialog::OnCommand(wParam, lParam);
    }
    ShowField();
    return true;
}

// A character typed on a hardware keyboard goes in as the character it is;
// the apostrophe and control characters other than Backspace and Enter are
// ignored.
void SoftKeyboardDlg::HardwareCharacter(char16_t c, int repeat) {
    // c is compared as a UTF-16 unit, so anything above 31 counts as printable; 8 is Backspace. A
    // carriage return in a single-line field accepts at once without inserting anything.
    ReadLatches();
    if (c > 31 && c != u'\'') {
        bool shiftChanged = false;
        for (int i = 0; i < repeat; ++i) shiftChanged = field_.InsertText(Text(std::u16string(1, c))) || shiftChanged;
        if (shiftChanged) RefreshKeyCaptions();
    } else if (c == 8) {
        for (int i = 0; i < repeat; ++i) field_.Backspace();
    } else if (c == kCarriageReturn) {
        if (!multiLine) {
            Accept();
            return;
        }
        if (field_.Enter()) RefreshKeyCaptions();
    }
    ShowField();
}

// For WM_CHAR the low word of lParam is the repeat count; std::max turns a count of 0 into 1.
bool SoftKeyboardDlg::PreTranslateMessage(ui::Message& message) {
    if (message.message == ui::WM_CHAR) {
        HardwareCharacter(static_cast<char16_t>(message.wParam),
                          std::max(1, static_cast<int>(message.lParam & 0xFFFF)));
        return true;
    }
    // Enter is taken at its key press, before the dialog manager would take
    // it for its default button.
    if (message.message == ui::WM_KEYDOWN && message.wParam == ui::VK_RETURN) {
        HardwareCharacter(kCarriageReturn, 1);
        return true;
    }
    return ui::Dialog::PreTranslateMessage(message);
}

// Fills the client area with the look's background colour; the keys and field paint themselves as
// their own windows.
void SoftKeyboardDlg::OnPaint(ui::Canvas& canvas) {
    canvas.FillSolidRect(GetClientRect(), look_.BackColour());
}

}  // namespace wc
