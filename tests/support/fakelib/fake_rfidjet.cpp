// The fake RFIDJet library (devices/rfid/rfidjet_contract.h): the reads
// hand back the label the test set, the write logs its text; results come
// from the test.
#include "devices/rfid/rfidjet_contract.h"
#include "fake_vendor.h"

FAKE_ENTRY(int, ISetLabelType, (int reserved, int labelType), reserved, labelType)

FAKE_EXPORT int IReadIdFromTAG(int reserved, RfidJetText* text, RfidJetSetText set) {
    fake::Label label = fake::CurrentLabel();
    set(text, label.data.data(), static_cast<int>(label.data.size()));
    return fake::Call("IReadIdFromTAG", reserved);
}

FAKE_EXPORT int IReadTextFromTAG(int reserved, int number1, int number2, int number3, RfidJetText* text,
                                 RfidJetSetText set) {
    fake::Label label = fake::CurrentLabel();
    set(text, label.data.data(), static_cast<int>(label.data.size()));
    return fake::Call("IReadTextFromTAG", reserved, number1, number2, number3);
}

FAKE_ENTRY(int, IWriteTextToTAG, (int reserved, const char16_t* text, int number1, int number2), reserved, text,
           number1, number2)
