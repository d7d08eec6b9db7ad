// The pool of server links through which the client reaches databases on the
// server side: 8 slots, named by index 0-7 (-1 = none). The data source runs
// remote SQL through it and the result table takes a remote result's rows
// from it. The server link implements it; tests use a scripted fake.
#pragma once

#include <vector>

#include "platform/text.h"

namespace wc {

// What opening a remote database sends, in the order the link takes it.
struct RemoteDatabaseParameters {
    int linkPort = 0;
    Text linkServer;
    int linkTimeout = 0;
    int linkParameterN = 0;      // MFSYN SYNTNT
    int linkParameterW = 0;      // MFSYN SYNTMW
    Text linkPassword;           // deciphered
    bool linkEncryption = false;
    Text reserved;               // always ""
    int terminalNumber = 0;
    Text clientVersion;
    int profileType = 0;         // MFODB ODBTYP
    Text dataSourceName;         // ODBODB
    Text databaseName;           // ODBDBN
    Text user;                   // ODBOUS
    Text password;               // ODBOPW, deciphered
    int valueOlp = 0;            // ODBOLP
    Text server;                 // ODBODB of type 2
    int port = 0;                // ODBPRT
    Text connectionString;       // ODBCST, deciphered
    bool flagLtm = false;
    bool flagRtm = false;
    bool sqlInjectionFlag = false;
};

class RemoteDatabasePool {
public:
    static constexpr int kSlotCount = 8;
    static constexpr char16_t kFieldSeparator = u'\x0005';
    // ExecuteSql answers for a bad slot.
    static constexpr int kSlotOutOfRange = -100;
    static constexpr int kSlotEmpty = -200;

    virtual ~RemoteDatabasePool() = default;

    // Opens a link with these parameters or reuses a free slot whose link has
    // the same ones, and identifies the client. 0 with the slot in *handle,
    // else non-zero with *error filled.
    virtual int OpenDatabase(int* handle, const RemoteDatabaseParameters& parameters, Text* error) = 0;
    // 0 on success, a positive value when the database refused the SQL, a
    // negative one for a link failure (-100 slot above 7, -200 empty slot).
    // The rows of a reading statement stay in the slot.
    virtual int ExecuteSql(int slot, const Text& sql) = 0;
    virtual void GetLastError(int slot, Text* error) = 0;
    // Marks the slot free; the link stays for reuse.
    virtual void ReleaseSlot(int slot) = 0;
    // Ends the session of every link and empties every slot (a project
    // closing); links made later start anew.
    virtual void CloseAll() = 0;
    virtual int GetRowCount(int slot) = 0;
    virtual int GetFieldCount(int slot) = 0;
    virtual bool MoveFirst(int slot) = 0;
    virtual bool MoveNext(int slot) = 0;
    virtual bool IsEof(int slot) = 0;
    virtual void GetFieldValue(int slot, int column, Text* value) = 0;
    // Hands the rows of the slot's last result over (one text per row,
    // columns joined by U+0005); the slot forgets them.
    virtual std::vector<Text> TakeResultRows(int slot) = 0;
};

}  // namespace wc
