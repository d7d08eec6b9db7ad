// The server command and data request actions on the running project of the
// data tests, against the test peer on loopback TCP: MFSYN holds profile 1
// (TCP/IP to the peer, no managed connection) and profile 9 (a link type
// outside 1 to 4); the device root has \ToPC and \ToPDA; the clock is fake.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "actions/action_families.h"
#include "comms/server_link_key.h"
#include "database_action_fixture.h"
#include "foundation/text_cipher.h"
#include "platform/clock.h"
#include "support/link_test_peer.h"

namespace wc::test {

using PeerScript = std::function<bool(LinkTestPeer&)>;

// A request text as the server deciphers it.
inline std::string ServerDeciphered(const std::string& field) {
    return DecipherText(Text::FromUtf8(field), link::ServerLinkKey()).ToUtf8();
}

class ServerRequestTest : public DatabaseActionTest {
protected:
    static constexpr const char16_t* kServerPassword = u"server pass";

    void SetUp() override {
        DatabaseActionTest::SetUp();
        RegisterServerCommandActions();
        RegisterDataRequestActions();
        SetClock(&clock_);
        state_.LoadDefaultConnectionTexts();
        state_.TerminalNumber = u"7";
        state_.IdentificationText = u"client one";
        state_.DeviceIdentifier = u"00000000000001";
        std::filesystem::create_directories(Host(u"\\ToPC"));
        std::filesystem::create_directories(Host(u"\\ToPDA"));
        Run(*state_.ProjectConnection, u"Drop Table MFSYN");
        Run(*state_.ProjectConnection,
            u"Create Table MFSYN(SYNNUM Integer, SYNTIP Text, SYNPRT Text, SYNBDR Text, SYNPAR Text, SYNDTB Text, "
            u"SYNSTB Text, SYNFLX Text, SYNTMO Text, SYNTNT Text, SYNTMW Text, SYNREC Text, SYNALT Text, SYNNOM Text, "
            u"SYNSRV Text, SYNTEL Text, SYNUSR Text, SYNPWD Text, SYNMPW Text, SYNCMG Text, SYNENC Text)");
        AddSyncProfile(1, u"3", peer_.Port());
        AddSyncProfile(9, u"9", peer_.Port());
    }
    void TearDown() override { SetClock(nullptr); }

    void AddSyncProfile(int number, const Text& linkType, int port, const Text& connectionName = Text()) {
        Run(*state_.ProjectConnection,
            u"Insert Into MFSYN(SYNNUM, SYNTIP, SYNPRT, SYNSRV, SYNTMO, SYNTNT, SYNTMW, SYNFLX, SYNNOM, SYNMPW, "
            u"SYNENC) Values(" + IntText(number) + u", '" + linkType + u"', '" + IntText(port) +
                u"', '127.0.0.1', '2', '0', '0', 'IRDA', '" + connectionName + u"', '" +
                EncipherText(kServerPassword, StoredPasswordKey()) + u"', '0')");
    }

    // Runs action `number` with the pieces joined by U+0002, in the run whose
    // error record is error_.
    void Do(int number, const std::vector<Text>& pieces) {
        Text parameters;
        for (std::size_t i = 0; i < pieces.size(); ++i) parameters += (i ? Text(1, u'\x02') : Text()) + pieces[i];
        context_.error = &error_;
        context_.tablePrefix = contextPrefix_;
        ProjectForm form(state_, formPrefix_);
        const ActionCall call{77, parameters, &context_};
        RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }

    // Plays the server once the client connects and identifies; the peer's
    // part runs on its own thread.
    std::future<bool> Serve(PeerScript script) {
        return std::async(std::launch::async, [this, script] {
            bool played = peer_.Accept() && peer_.AnswerIdentification(kServerPassword, true, u"", &identification_) &&
                          script(peer_);
            peer_.CloseConnection();
            return played;
        });
    }

    FakeClock clock_;
    LinkTestPeer peer_;
    LinkTestPeer::Identification identification_;
};

}  // namespace wc::test
