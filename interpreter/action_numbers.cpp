// The table of action numbers 1 to 622 (the numbering is part of the project
// format: the numbers are stored in MFACT rows), and the registry of the
// routines that subsystems have built.
#include <array>
#include <mutex>

#include "interpreter/actions.h"

namespace wc {

namespace {

// Indexed by action number minus 1.
constexpr ActionNumberInfo kActionNumbers[kActionNumberCount] = {
    {ActionClass::Routine, 5, u"OpenPage", ActionOutcome::PageResult, ActionExtra::None, 0, u""},  // 1
    {ActionClass::Routine, 9, u"reset control values", ActionOutcome::None, ActionExtra::None, 0, u""},  // 2
    {ActionClass::Routine, 22, u"project update", ActionOutcome::None, ActionExtra::None, 0, u""},  // 3
    {ActionClass::Routine, 10, u"PrintAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 4
    {ActionClass::Routine, 9, u"message box", ActionOutcome::None, ActionExtra::None, 0, u""},  // 5
    {ActionClass::Routine, 8, u"TableInsertRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 6
    {ActionClass::Routine, 8, u"TableReadRecordsAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 7
    {ActionClass::Routine, 8, u"TableUpdateRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 8
    {ActionClass::Routine, 8, u"TableDeleteRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 9
    {ActionClass::Routine, 8, u"TableNextRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 10
    {ActionClass::Routine, 8, u"TablePreviousRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 11
    {ActionClass::Routine, 8, u"TableFirstRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 12
    {ActionClass::Routine, 8, u"TableLastRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 13
    {ActionClass::Routine, 9, u"refresh draw area", ActionOutcome::None, ActionExtra::None, 0, u""},  // 14
    {ActionClass::Routine, 9, u"save drawing", ActionOutcome::None, ActionExtra::None, 0, u""},  // 15
    {ActionClass::Routine, 5, u"CMyFormDlg::EndPage", ActionOutcome::ExitCancelBefore, ActionExtra::Constant, 5, u""},  // 16
    {ActionClass::Routine, 3, u"SwitchProjectAction", ActionOutcome::ExitCancelBefore, ActionExtra::None, 0, u""},  // 17
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 18
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 19
    {ActionClass::Routine, 8, u"delete synced rows", ActionOutcome::None, ActionExtra::None, 0, u""},  // 20
    {ActionClass::Routine, 5, u"refresh control", ActionOutcome::None, ActionExtra::None, 0, u""},  // 21
    {ActionClass::Routine, 8, u"ExecuteTableStatementAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 22
    {ActionClass::Routine, 5, u"Form::CloseForm", ActionOutcome::ExitCancelBefore, ActionExtra::Constant, 1, u""},  // 23
    {ActionClass::Routine, 5, u"refresh controls", ActionOutcome::None, ActionExtra::None, 0, u""},  // 24
    {ActionClass::ControlFlow, 0, u"ELSE", ActionOutcome::None, ActionExtra::None, 0, u""},  // 25
    {ActionClass::Routine, 9, u"first plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 26
    {ActionClass::Routine, 9, u"last plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 27
    {ActionClass::Routine, 9, u"next plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 28
    {ActionClass::Routine, 9, u"previous plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 29
    {ActionClass::Routine, 9, u"set current plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 30
    {ActionClass::ControlFlow, 0, u"IF", ActionOutcome::None, ActionExtra::None, 0, u""},  // 31
    {ActionClass::ControlFlow, 0, u"END IF", ActionOutcome::None, ActionExtra::None, 0, u""},  // 32
    {ActionClass::Routine, 9, u"assign value", ActionOutcome::None, ActionExtra::ControlId, 0, u""},  // 33
    {ActionClass::Routine, 9, u"set control property", ActionOutcome::None, ActionExtra::ControlId, 0, u""},  // 34
    {ActionClass::Routine, 9, u"PopupMessageAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 35
    {ActionClass::Routine, 9, u"radio group focus", ActionOutcome::None, ActionExtra::None, 0, u""},  // 36
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 37
    {ActionClass::ControlFlow, 0, u"EXIT", ActionOutcome::None, ActionExtra::None, 0, u""},  // 38
    {ActionClass::Routine, 6, u"InputValueAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 39
    {ActionClass::Routine, 25, u"folder tree", ActionOutcome::None, ActionExtra::None, 0, u""},  // 40
    {ActionClass::Routine, 8, u"CallRemoteProcedureAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 41
    {ActionClass::Routine, 9, u"change plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 42
    {ActionClass::Routine, 5, u"refresh plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 43
    {ActionClass::Routine, 8, u"table variable move", ActionOutcome::None, ActionExtra::None, 0, u""},  // 44
    {ActionClass::Routine, 9, u"show control plane", ActionOutcome::None, ActionExtra::None, 0, u""},  // 45
    {ActionClass::Routine, 9, u"assign value", ActionOutcome::None, ActionExtra::ControlId, 0, u""},  // 46
    {ActionClass::Routine, 9, u"SetProjectTimerAction", ActionOutcome::ExitCancelOnTrue, ActionExtra::ActionSetOfPage, 0, u""},  // 47
    {ActionClass::Routine, 25, u"run program", ActionOutcome::None, ActionExtra::None, 0, u""},  // 48
    {ActionClass::Routine, 17, u"serial port open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 49
    {ActionClass::Routine, 17, u"serial port write", ActionOutcome::None, ActionExtra::None, 0, u""},  // 50
    {ActionClass::Routine, 17, u"serial port read", ActionOutcome::None, ActionExtra::None, 0, u""},  // 51
    {ActionClass::Routine, 17, u"serial port configure", ActionOutcome::None, ActionExtra::None, 0, u""},  // 52
    {ActionClass::Routine, 17, u"serial port close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 53
    {ActionClass::Routine, 25, u"wait", ActionOutcome::None, ActionExtra::None, 0, u""},  // 54
    {ActionClass::Routine, 25, u"write INI value", ActionOutcome::None, ActionExtra::None, 0, u""},  // 55
    {ActionClass::Routine, 25, u"ReadIniValueAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 56
    {ActionClass::Routine, 25, u"run JScript", ActionOutcome::None, ActionExtra::None, 0, u""},  // 57
    {ActionClass::Routine, 13, u"GS1 get field", ActionOutcome::None, ActionExtra::None, 0, u""},  // 58
    {ActionClass::Routine, 8, u"ExecuteSqlOnProfileAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 59
    {ActionClass::Routine, 9, u"set form timer", ActionOutcome::None, ActionExtra::None, 0, u""},  // 60
    {ActionClass::Routine, 9, u"stop form timer", ActionOutcome::None, ActionExtra::None, 0, u""},  // 61
    {ActionClass::Routine, 15, u"RFID Jet set label type", ActionOutcome::None, ActionExtra::None, 0, u""},  // 62
    {ActionClass::Routine, 15, u"RFID Jet read id", ActionOutcome::None, ActionExtra::None, 0, u""},  // 63
    {ActionClass::Routine, 15, u"RFID Jet read text", ActionOutcome::None, ActionExtra::None, 0, u""},  // 64
    {ActionClass::Routine, 15, u"RFID Jet write text", ActionOutcome::None, ActionExtra::None, 0, u""},  // 65
    {ActionClass::Routine, 15, u"serial RFID command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 66
    {ActionClass::Routine, 15, u"serial RFID read id", ActionOutcome::None, ActionExtra::None, 0, u""},  // 67
    {ActionClass::Routine, 15, u"serial RFID read data", ActionOutcome::None, ActionExtra::None, 0, u""},  // 68
    {ActionClass::Routine, 15, u"serial RFID write data", ActionOutcome::None, ActionExtra::None, 0, u""},  // 69
    {ActionClass::ControlFlow, 0, u"FOR EACH", ActionOutcome::None, ActionExtra::None, 0, u""},  // 70
    {ActionClass::ControlFlow, 0, u"NEXT", ActionOutcome::None, ActionExtra::None, 0, u""},  // 71
    {ActionClass::ControlFlow, 0, u"BREAK", ActionOutcome::None, ActionExtra::None, 0, u""},  // 72
    {ActionClass::ControlFlow, 0, u"CONTINUE", ActionOutcome::None, ActionExtra::None, 0, u""},  // 73
    {ActionClass::ControlFlow, 0, u"EXIT with cancel", ActionOutcome::None, ActionExtra::None, 0, u""},  // 74
    {ActionClass::ControlFlow, 0, u"WHILE", ActionOutcome::None, ActionExtra::None, 0, u""},  // 75
    {ActionClass::ControlFlow, 0, u"END WHILE", ActionOutcome::None, ActionExtra::None, 0, u""},  // 76
    {ActionClass::Routine, 24, u"ReadMultiLanguageValue", ActionOutcome::ExitOnCancel, ActionExtra::CancelFlag, 0, u""},  // 77
    {ActionClass::Routine, 16, u"socket open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 78
    {ActionClass::Routine, 16, u"socket send", ActionOutcome::None, ActionExtra::None, 0, u""},  // 79
    {ActionClass::Routine, 16, u"socket receive", ActionOutcome::None, ActionExtra::None, 0, u""},  // 80
    {ActionClass::Routine, 16, u"socket close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 81
    {ActionClass::Routine, 8, u"BackupDatabaseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 82
    {ActionClass::Routine, 24, u"select recognition words", ActionOutcome::None, ActionExtra::None, 0, u""},  // 83
    {ActionClass::Routine, 24, u"activate recognizer", ActionOutcome::None, ActionExtra::None, 0, u""},  // 84
    {ActionClass::Routine, 24, u"CloseResourceAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 85
    {ActionClass::Routine, 24, u"SpeakTextAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 86
    {ActionClass::Routine, 24, u"set speech rate", ActionOutcome::None, ActionExtra::None, 0, u""},  // 87
    {ActionClass::Routine, 24, u"set application text", ActionOutcome::None, ActionExtra::None, 0, u""},  // 88
    {ActionClass::Routine, 24, u"set signal strength", ActionOutcome::None, ActionExtra::None, 0, u""},  // 89
    {ActionClass::Routine, 24, u"select voice profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 90
    {ActionClass::Routine, 24, u"set recognition language", ActionOutcome::None, ActionExtra::None, 0, u""},  // 91
    {ActionClass::Routine, 24, u"stop speaking", ActionOutcome::None, ActionExtra::None, 0, u""},  // 92
    {ActionClass::Routine, 24, u"play sound", ActionOutcome::None, ActionExtra::None, 0, u""},  // 93
    {ActionClass::Routine, 9, u"animate control", ActionOutcome::None, ActionExtra::None, 0, u""},  // 94
    {ActionClass::Routine, 24, u"update voice word events", ActionOutcome::None, ActionExtra::None, 0, u""},  // 95
    {ActionClass::Routine, 9, u"send keys", ActionOutcome::None, ActionExtra::None, 0, u""},  // 96
    {ActionClass::Routine, 17, u"start network capture", ActionOutcome::None, ActionExtra::None, 0, u""},  // 97
    {ActionClass::Routine, 17, u"stop network capture", ActionOutcome::None, ActionExtra::None, 0, u""},  // 98
    {ActionClass::Routine, 25, u"file open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 99
    {ActionClass::Routine, 25, u"file read line", ActionOutcome::None, ActionExtra::None, 0, u""},  // 100
    {ActionClass::Routine, 9, u"scroll form", ActionOutcome::None, ActionExtra::None, 0, u""},  // 101
    {ActionClass::Routine, 25, u"file write", ActionOutcome::None, ActionExtra::None, 0, u""},  // 102
    {ActionClass::Routine, 7, u"table control select column", ActionOutcome::None, ActionExtra::None, 0, u""},  // 103
    {ActionClass::Routine, 25, u"file close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 104
    {ActionClass::Routine, 24, u"set voice profile folder", ActionOutcome::None, ActionExtra::None, 0, u""},  // 105
    {ActionClass::Routine, 24, u"save voice profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 106
    {ActionClass::Routine, 24, u"export voice profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 107
    {ActionClass::Routine, 16, u"socket listen", ActionOutcome::None, ActionExtra::None, 0, u""},  // 108
    {ActionClass::Routine, 16, u"FTP connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 109
    {ActionClass::Routine, 16, u"FTP set directory", ActionOutcome::None, ActionExtra::None, 0, u""},  // 110
    {ActionClass::Routine, 16, u"FTP get file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 111
    {ActionClass::Routine, 16, u"FTP put file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 112
    {ActionClass::Routine, 16, u"FTP list", ActionOutcome::None, ActionExtra::Constant, 0, u""},  // 113
    {ActionClass::Routine, 16, u"FTP close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 114
    {ActionClass::Routine, 25, u"file exists", ActionOutcome::None, ActionExtra::None, 0, u""},  // 115
    {ActionClass::Routine, 25, u"set system date", ActionOutcome::None, ActionExtra::None, 0, u""},  // 116
    {ActionClass::Routine, 25, u"set system time", ActionOutcome::None, ActionExtra::None, 0, u""},  // 117
    {ActionClass::Routine, 22, u"set sync profile field", ActionOutcome::None, ActionExtra::None, 0, u""},  // 118
    {ActionClass::Routine, 26, u"navigator get coordinates", ActionOutcome::None, ActionExtra::None, 0, u""},  // 119
    {ActionClass::Routine, 26, u"navigator navigate to", ActionOutcome::None, ActionExtra::None, 0, u""},  // 120
    {ActionClass::Routine, 26, u"navigator to foreground", ActionOutcome::None, ActionExtra::None, 0, u""},  // 121
    {ActionClass::Routine, 26, u"navigator location", ActionOutcome::None, ActionExtra::None, 0, u""},  // 122
    {ActionClass::Routine, 26, u"navigator show on map", ActionOutcome::None, ActionExtra::None, 0, u""},  // 123
    {ActionClass::Routine, 25, u"copy to clipboard", ActionOutcome::None, ActionExtra::None, 0, u""},  // 124
    {ActionClass::Routine, 25, u"read clipboard", ActionOutcome::None, ActionExtra::None, 0, u""},  // 125
    {ActionClass::Routine, 22, u"read sync profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 126
    {ActionClass::Routine, 9, u"get selected index", ActionOutcome::None, ActionExtra::None, 0, u""},  // 127
    {ActionClass::Routine, 9, u"get item count", ActionOutcome::None, ActionExtra::None, 0, u""},  // 128
    {ActionClass::Routine, 25, u"create folder", ActionOutcome::None, ActionExtra::None, 0, u""},  // 129
    {ActionClass::Routine, 16, u"FTP create folder", ActionOutcome::None, ActionExtra::None, 0, u""},  // 130
    {ActionClass::Routine, 16, u"FTP delete", ActionOutcome::None, ActionExtra::None, 0, u""},  // 131
    {ActionClass::Routine, 16, u"FTP rename", ActionOutcome::None, ActionExtra::None, 0, u""},  // 132
    {ActionClass::Routine, 9, u"get device id", ActionOutcome::None, ActionExtra::None, 0, u""},  // 133
    {ActionClass::Routine, 2, u"set connection profile field", ActionOutcome::None, ActionExtra::None, 0, u""},  // 134
    {ActionClass::Routine, 9, u"select text range", ActionOutcome::None, ActionExtra::None, 0, u""},  // 135
    {ActionClass::Routine, 8, u"SetSyncFlagAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 136
    {ActionClass::Routine, 9, u"bring window to front", ActionOutcome::None, ActionExtra::None, 0, u""},  // 137
    {ActionClass::Routine, 25, u"reset idle timer", ActionOutcome::None, ActionExtra::None, 0, u""},  // 138
    {ActionClass::Routine, 15, u"CF RFID open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 139
    {ActionClass::Routine, 15, u"CF RFID close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 140
    {ActionClass::Routine, 15, u"CF RFID select protocol", ActionOutcome::None, ActionExtra::None, 0, u""},  // 141
    {ActionClass::Routine, 15, u"CF RFID inventory", ActionOutcome::None, ActionExtra::None, 0, u""},  // 142
    {ActionClass::Routine, 15, u"CF RFID command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 143
    {ActionClass::Routine, 15, u"CF RFID read block", ActionOutcome::None, ActionExtra::None, 0, u""},  // 144
    {ActionClass::Routine, 15, u"CF RFID write block", ActionOutcome::None, ActionExtra::None, 0, u""},  // 145
    {ActionClass::Routine, 15, u"CF RFID send", ActionOutcome::None, ActionExtra::None, 0, u""},  // 146
    {ActionClass::Routine, 15, u"CF RFID receive", ActionOutcome::None, ActionExtra::None, 0, u""},  // 147
    {ActionClass::Routine, 15, u"networked RFID connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 148
    {ActionClass::Routine, 15, u"networked RFID close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 149
    {ActionClass::Routine, 15, u"networked RFID set tag type", ActionOutcome::None, ActionExtra::None, 0, u""},  // 150
    {ActionClass::Routine, 15, u"networked RFID read id", ActionOutcome::None, ActionExtra::None, 0, u""},  // 151
    {ActionClass::Routine, 15, u"networked RFID read", ActionOutcome::None, ActionExtra::None, 0, u""},  // 152
    {ActionClass::Routine, 15, u"networked RFID write", ActionOutcome::None, ActionExtra::None, 0, u""},  // 153
    {ActionClass::Routine, 15, u"networked RFID command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 154
    {ActionClass::Empty, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 155
    {ActionClass::Empty, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 156
    {ActionClass::Empty, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 157
    {ActionClass::Routine, 9, u"repaint", ActionOutcome::None, ActionExtra::None, 0, u""},  // 158
    {ActionClass::Routine, 10, u"SetPrinterProfileFieldAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 159
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 160
    {ActionClass::Routine, 16, u"SMTP connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 161
    {ActionClass::Routine, 16, u"send mail", ActionOutcome::None, ActionExtra::None, 0, u""},  // 162
    {ActionClass::Routine, 16, u"SMTP close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 163
    {ActionClass::Routine, 16, u"POP3 connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 164
    {ActionClass::Routine, 16, u"POP3 count", ActionOutcome::None, ActionExtra::None, 0, u""},  // 165
    {ActionClass::Routine, 16, u"POP3 retrieve", ActionOutcome::None, ActionExtra::None, 0, u""},  // 166
    {ActionClass::Routine, 16, u"POP3 delete", ActionOutcome::None, ActionExtra::None, 0, u""},  // 167
    {ActionClass::Routine, 16, u"POP3 close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 168
    {ActionClass::Routine, 16, u"parse mail header", ActionOutcome::None, ActionExtra::None, 0, u""},  // 169
    {ActionClass::Routine, 17, u"phone call", ActionOutcome::None, ActionExtra::None, 0, u""},  // 170
    {ActionClass::Routine, 26, u"navigator initialize", ActionOutcome::None, ActionExtra::None, 0, u""},  // 171
    {ActionClass::Routine, 26, u"navigator state", ActionOutcome::None, ActionExtra::None, 0, u""},  // 172
    {ActionClass::Routine, 26, u"GPS open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 173
    {ActionClass::Routine, 26, u"GPS read position", ActionOutcome::None, ActionExtra::None, 0, u""},  // 174
    {ActionClass::Routine, 26, u"GPS close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 175
    {ActionClass::Routine, 26, u"GPS read data", ActionOutcome::None, ActionExtra::None, 0, u""},  // 176
    {ActionClass::Routine, 9, u"draw text", ActionOutcome::None, ActionExtra::None, 0, u""},  // 177
    {ActionClass::Routine, 9, u"table cell selection", ActionOutcome::None, ActionExtra::None, 0, u""},  // 178
    {ActionClass::Routine, 9, u"draw picture", ActionOutcome::None, ActionExtra::None, 0, u""},  // 179
    {ActionClass::Routine, 9, u"get drawing value", ActionOutcome::None, ActionExtra::None, 0, u""},  // 180
    {ActionClass::Routine, 9, u"draw text at", ActionOutcome::None, ActionExtra::None, 0, u""},  // 181
    {ActionClass::Routine, 9, u"convert image", ActionOutcome::None, ActionExtra::None, 0, u""},  // 182
    {ActionClass::Routine, 22, u"start sync agent", ActionOutcome::None, ActionExtra::None, 0, u""},  // 183
    {ActionClass::Routine, 17, u"connection activate", ActionOutcome::None, ActionExtra::None, 0, u""},  // 184
    {ActionClass::Routine, 17, u"connection list", ActionOutcome::None, ActionExtra::None, 0, u""},  // 185
    {ActionClass::Routine, 17, u"connection deactivate", ActionOutcome::None, ActionExtra::None, 0, u""},  // 186
    {ActionClass::Routine, 9, u"wait cursor", ActionOutcome::None, ActionExtra::None, 0, u""},  // 187
    {ActionClass::Routine, 9, u"load image", ActionOutcome::None, ActionExtra::None, 0, u""},  // 188
    {ActionClass::Routine, 22, u"sync client operation", ActionOutcome::None, ActionExtra::None, 0, u""},  // 189
    {ActionClass::Routine, 15, u"ACG RFID open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 190
    {ActionClass::Routine, 15, u"ACG RFID close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 191
    {ActionClass::Routine, 15, u"ACG RFID select protocol", ActionOutcome::None, ActionExtra::None, 0, u""},  // 192
    {ActionClass::Routine, 15, u"ACG RFID inventory", ActionOutcome::None, ActionExtra::None, 0, u""},  // 193
    {ActionClass::Routine, 15, u"ACG RFID execute", ActionOutcome::None, ActionExtra::None, 0, u""},  // 194
    {ActionClass::Routine, 15, u"ACG RFID read block", ActionOutcome::None, ActionExtra::None, 0, u""},  // 195
    {ActionClass::Routine, 15, u"ACG RFID write block", ActionOutcome::None, ActionExtra::None, 0, u""},  // 196
    {ActionClass::Routine, 15, u"ACG RFID send", ActionOutcome::None, ActionExtra::None, 0, u""},  // 197
    {ActionClass::Routine, 15, u"ACG RFID receive", ActionOutcome::None, ActionExtra::None, 0, u""},  // 198
    {ActionClass::Routine, 25, u"battery status", ActionOutcome::None, ActionExtra::None, 0, u""},  // 199
    {ActionClass::Routine, 25, u"memory status", ActionOutcome::None, ActionExtra::None, 0, u""},  // 200
    {ActionClass::Routine, 17, u"send SMS", ActionOutcome::None, ActionExtra::None, 0, u""},  // 201
    {ActionClass::Routine, 17, u"MAPI logon", ActionOutcome::None, ActionExtra::None, 0, u""},  // 202
    {ActionClass::Routine, 17, u"MAPI query rows", ActionOutcome::None, ActionExtra::None, 0, u""},  // 203
    {ActionClass::Routine, 17, u"MAPI read messages", ActionOutcome::None, ActionExtra::None, 0, u""},  // 204
    {ActionClass::Routine, 17, u"MAPI delete message", ActionOutcome::None, ActionExtra::None, 0, u""},  // 205
    {ActionClass::Routine, 17, u"MAPI send message", ActionOutcome::None, ActionExtra::None, 0, u""},  // 206
    {ActionClass::Routine, 17, u"CloseMapiSessionAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 207
    {ActionClass::Routine, 24, u"set recognition words", ActionOutcome::None, ActionExtra::None, 0, u""},  // 208
    {ActionClass::Routine, 25, u"list files", ActionOutcome::None, ActionExtra::None, 0, u""},  // 209
    {ActionClass::Routine, 16, u"FTP list files", ActionOutcome::None, ActionExtra::None, 0, u""},  // 210
    {ActionClass::Routine, 8, u"begin transaction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 211
    {ActionClass::Routine, 8, u"commit transaction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 212
    {ActionClass::Routine, 8, u"rollback transaction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 213
    {ActionClass::Routine, 7, u"table control column", ActionOutcome::None, ActionExtra::None, 0, u""},  // 214
    {ActionClass::Routine, 9, u"table control show row", ActionOutcome::None, ActionExtra::None, 0, u""},  // 215
    {ActionClass::Routine, 7, u"table control select row", ActionOutcome::None, ActionExtra::None, 0, u""},  // 216
    {ActionClass::Routine, 7, u"table control delete row", ActionOutcome::None, ActionExtra::None, 0, u""},  // 217
    {ActionClass::Routine, 7, u"table control get cell", ActionOutcome::None, ActionExtra::None, 0, u""},  // 218
    {ActionClass::Routine, 7, u"table control set cell", ActionOutcome::None, ActionExtra::None, 0, u""},  // 219
    {ActionClass::Routine, 22, u"sync send file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 220
    {ActionClass::Routine, 22, u"sync receive file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 221
    {ActionClass::Routine, 2, u"write project parameter", ActionOutcome::None, ActionExtra::None, 0, u""},  // 222
    {ActionClass::Routine, 3, u"terminal id", ActionOutcome::None, ActionExtra::None, 0, u""},  // 223
    {ActionClass::Routine, 9, u"camera capture", ActionOutcome::None, ActionExtra::None, 0, u""},  // 224
    {ActionClass::Routine, 9, u"input panel", ActionOutcome::None, ActionExtra::None, 0, u""},  // 225
    {ActionClass::Routine, 9, u"SetProjectTimerAction", ActionOutcome::ExitCancelOnTrue, ActionExtra::ActionSetOfProject, 0, u""},  // 226
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 227
    {ActionClass::Routine, 25, u"load DLL", ActionOutcome::None, ActionExtra::None, 0, u""},  // 228
    {ActionClass::Routine, 25, u"unload DLL", ActionOutcome::None, ActionExtra::None, 0, u""},  // 229
    {ActionClass::Routine, 25, u"call DLL function", ActionOutcome::None, ActionExtra::None, 0, u""},  // 230
    {ActionClass::Routine, 8, u"table variable open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 231
    {ActionClass::Routine, 7, u"table control edit", ActionOutcome::None, ActionExtra::None, 0, u""},  // 232
    {ActionClass::Routine, 9, u"screen metrics", ActionOutcome::None, ActionExtra::None, 0, u""},  // 233
    {ActionClass::Routine, 9, u"last tap position", ActionOutcome::None, ActionExtra::None, 0, u""},  // 234
    {ActionClass::ControlFlow, 0, u"ELSE IF", ActionOutcome::None, ActionExtra::None, 0, u""},  // 235
    {ActionClass::Routine, 25, u"ping", ActionOutcome::None, ActionExtra::None, 0, u""},  // 236
    {ActionClass::Routine, 7, u"table control column width", ActionOutcome::None, ActionExtra::None, 0, u""},  // 237
    {ActionClass::Routine, 25, u"registry read", ActionOutcome::None, ActionExtra::None, 0, u""},  // 238
    {ActionClass::Routine, 25, u"registry write", ActionOutcome::None, ActionExtra::None, 0, u""},  // 239
    {ActionClass::Routine, 22, u"sync list files", ActionOutcome::None, ActionExtra::None, 0, u""},  // 240
    {ActionClass::Routine, 25, u"find process", ActionOutcome::None, ActionExtra::None, 0, u""},  // 241
    {ActionClass::Routine, 25, u"list processes", ActionOutcome::None, ActionExtra::None, 0, u""},  // 242
    {ActionClass::Routine, 22, u"stop sync agent", ActionOutcome::None, ActionExtra::None, 0, u""},  // 243
    {ActionClass::Routine, 22, u"sync list applications", ActionOutcome::None, ActionExtra::None, 0, u""},  // 244
    {ActionClass::Routine, 18, u"import text file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 245
    {ActionClass::Routine, 18, u"export query to file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 246
    {ActionClass::Routine, 9, u"rotate image", ActionOutcome::None, ActionExtra::None, 0, u""},  // 247
    {ActionClass::Routine, 25, u"enter critical section", ActionOutcome::None, ActionExtra::None, 0, u""},  // 248
    {ActionClass::Routine, 25, u"leave critical section", ActionOutcome::None, ActionExtra::None, 0, u""},  // 249
    {ActionClass::Routine, 25, u"try enter critical section", ActionOutcome::None, ActionExtra::None, 0, u""},  // 250
    {ActionClass::Routine, 9, u"draw frame", ActionOutcome::None, ActionExtra::None, 0, u""},  // 251
    {ActionClass::Routine, 9, u"draw filled figure", ActionOutcome::None, ActionExtra::None, 0, u""},  // 252
    {ActionClass::Routine, 5, u"ReturnToPageAction", ActionOutcome::ExitCancelBefore, ActionExtra::None, 0, u""},  // 253
    {ActionClass::Routine, 9, u"configure screen element", ActionOutcome::None, ActionExtra::None, 0, u""},  // 254
    {ActionClass::Routine, 9, u"ClosePopupMessageWindow", ActionOutcome::None, ActionExtra::Constant, 0, u""},  // 255
    {ActionClass::Routine, 24, u"import voice profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 256
    {ActionClass::Routine, 7, u"table control select cell", ActionOutcome::None, ActionExtra::None, 0, u""},  // 257
    {ActionClass::Routine, 24, u"reset voice profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 258
    {ActionClass::Routine, 24, u"delete voice profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 259
    {ActionClass::Routine, 24, u"get signal info", ActionOutcome::None, ActionExtra::None, 0, u""},  // 260
    {ActionClass::Routine, 24, u"list trained words", ActionOutcome::None, ActionExtra::None, 0, u""},  // 261
    {ActionClass::Routine, 24, u"remove trained word", ActionOutcome::None, ActionExtra::None, 0, u""},  // 262
    {ActionClass::Routine, 24, u"speak", ActionOutcome::None, ActionExtra::None, 0, u""},  // 263
    {ActionClass::Routine, 24, u"set speech voice", ActionOutcome::None, ActionExtra::None, 0, u""},  // 264
    {ActionClass::Routine, 24, u"build spoken input grammar", ActionOutcome::None, ActionExtra::None, 0, u""},  // 265
    {ActionClass::Routine, 24, u"set voice flag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 266
    {ActionClass::Routine, 25, u"ZIP files", ActionOutcome::None, ActionExtra::None, 0, u""},  // 267
    {ActionClass::Routine, 25, u"unzip file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 268
    {ActionClass::Routine, 25, u"list ZIP", ActionOutcome::None, ActionExtra::None, 0, u""},  // 269
    {ActionClass::Routine, 18, u"web service call", ActionOutcome::None, ActionExtra::None, 0, u""},  // 270
    {ActionClass::Routine, 18, u"XML find element", ActionOutcome::None, ActionExtra::None, 0, u""},  // 271
    {ActionClass::Routine, 18, u"XML load", ActionOutcome::None, ActionExtra::None, 0, u""},  // 272
    {ActionClass::Routine, 18, u"XML get attribute", ActionOutcome::None, ActionExtra::None, 0, u""},  // 273
    {ActionClass::Routine, 18, u"XML set attribute", ActionOutcome::None, ActionExtra::None, 0, u""},  // 274
    {ActionClass::Routine, 18, u"XML child elements", ActionOutcome::None, ActionExtra::None, 0, u""},  // 275
    {ActionClass::Routine, 18, u"XML set element", ActionOutcome::None, ActionExtra::None, 0, u""},  // 276
    {ActionClass::Routine, 18, u"XML get element", ActionOutcome::None, ActionExtra::None, 0, u""},  // 277
    {ActionClass::Routine, 18, u"XML element list", ActionOutcome::None, ActionExtra::None, 0, u""},  // 278
    {ActionClass::Routine, 18, u"HTTP request", ActionOutcome::None, ActionExtra::None, 0, u""},  // 279
    {ActionClass::Routine, 3, u"switch language", ActionOutcome::None, ActionExtra::None, 0, u""},  // 280
    {ActionClass::Routine, 15, u"Baracoda init", ActionOutcome::None, ActionExtra::None, 0, u""},  // 281
    {ActionClass::Routine, 15, u"Baracoda uninit", ActionOutcome::None, ActionExtra::None, 0, u""},  // 282
    {ActionClass::Routine, 15, u"Baracoda inquiry", ActionOutcome::None, ActionExtra::None, 0, u""},  // 283
    {ActionClass::Routine, 15, u"Baracoda pair", ActionOutcome::None, ActionExtra::None, 0, u""},  // 284
    {ActionClass::Routine, 15, u"Baracoda unpair", ActionOutcome::None, ActionExtra::None, 0, u""},  // 285
    {ActionClass::Routine, 15, u"Baracoda is paired", ActionOutcome::None, ActionExtra::None, 0, u""},  // 286
    {ActionClass::Routine, 15, u"Baracoda connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 287
    {ActionClass::Routine, 15, u"Baracoda disconnect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 288
    {ActionClass::Routine, 15, u"Baracoda is connected", ActionOutcome::None, ActionExtra::None, 0, u""},  // 289
    {ActionClass::Routine, 15, u"Baracoda acknowledge", ActionOutcome::None, ActionExtra::None, 0, u""},  // 290
    {ActionClass::Routine, 15, u"Baracoda read tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 291
    {ActionClass::Routine, 15, u"Baracoda write tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 292
    {ActionClass::Routine, 9, u"get control property", ActionOutcome::None, ActionExtra::ControlId, 0, u""},  // 293
    {ActionClass::Routine, 17, u"phone operator", ActionOutcome::None, ActionExtra::None, 0, u""},  // 294
    {ActionClass::Routine, 25, u"device power", ActionOutcome::None, ActionExtra::None, 0, u""},  // 295
    {ActionClass::Routine, 3, u"RunConfigurationProgramAction", ActionOutcome::ExitCancelBefore, ActionExtra::None, 0, u""},  // 296
    {ActionClass::Routine, 25, u"set radio state", ActionOutcome::None, ActionExtra::None, 0, u""},  // 297
    {ActionClass::Routine, 25, u"list radios", ActionOutcome::None, ActionExtra::None, 0, u""},  // 298
    {ActionClass::Routine, 8, u"close remote database", ActionOutcome::None, ActionExtra::None, 0, u""},  // 299
    {ActionClass::Routine, 2, u"attach database", ActionOutcome::None, ActionExtra::None, 0, u""},  // 300
    {ActionClass::Routine, 2, u"detach database", ActionOutcome::None, ActionExtra::None, 0, u""},  // 301
    {ActionClass::Routine, 22, u"write remote controller INI", ActionOutcome::None, ActionExtra::None, 0, u""},  // 302
    {ActionClass::Routine, 22, u"stop remote controller", ActionOutcome::None, ActionExtra::None, 0, u""},  // 303
    {ActionClass::Routine, 22, u"sync client operation (second form)", ActionOutcome::None, ActionExtra::None, 0, u""},  // 304
    {ActionClass::Routine, 22, u"sync client operation (third form)", ActionOutcome::None, ActionExtra::None, 0, u""},  // 305
    {ActionClass::Routine, 19, u"security operation", ActionOutcome::None, ActionExtra::None, 0, u""},  // 306
    {ActionClass::Routine, 19, u"decrypt file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 307
    {ActionClass::Routine, 9, u"stylus click", ActionOutcome::None, ActionExtra::None, 0, u""},  // 308
    {ActionClass::Routine, 11, u"DrawBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 309
    {ActionClass::Routine, 25, u"system info", ActionOutcome::None, ActionExtra::None, 0, u""},  // 310
    {ActionClass::Routine, 26, u"contact query", ActionOutcome::None, ActionExtra::None, 0, u""},  // 311
    {ActionClass::Routine, 26, u"contact get", ActionOutcome::None, ActionExtra::None, 0, u""},  // 312
    {ActionClass::Routine, 26, u"contact save", ActionOutcome::None, ActionExtra::None, 0, u""},  // 313
    {ActionClass::Routine, 26, u"contact delete", ActionOutcome::None, ActionExtra::None, 0, u""},  // 314
    {ActionClass::Routine, 26, u"contact create", ActionOutcome::None, ActionExtra::None, 0, u""},  // 315
    {ActionClass::Routine, 24, u"training dialog", ActionOutcome::None, ActionExtra::None, 0, u""},  // 316
    {ActionClass::Routine, 2, u"QVX wait for request", ActionOutcome::None, ActionExtra::None, 0, u""},  // 317
    {ActionClass::Routine, 2, u"QVX answer request", ActionOutcome::None, ActionExtra::None, 0, u""},  // 318
    {ActionClass::Routine, 2, u"QVX send request", ActionOutcome::None, ActionExtra::None, 0, u""},  // 319
    {ActionClass::Routine, 2, u"QVX receive answer", ActionOutcome::None, ActionExtra::None, 0, u""},  // 320
    {ActionClass::Routine, 15, u"RFID18K6CReader open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 321
    {ActionClass::Routine, 15, u"RFID18K6CReader close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 322
    {ActionClass::Routine, 15, u"RFID18K6CReader tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 323
    {ActionClass::Routine, 15, u"RFID18K6CReader select", ActionOutcome::None, ActionExtra::None, 0, u""},  // 324
    {ActionClass::Routine, 15, u"RFID18K6CReader write", ActionOutcome::None, ActionExtra::None, 0, u""},  // 325
    {ActionClass::Routine, 15, u"SkyeTek open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 326
    {ActionClass::Routine, 15, u"SkyeTek get power", ActionOutcome::None, ActionExtra::None, 0, u""},  // 327
    {ActionClass::Routine, 15, u"SkyeTek set power", ActionOutcome::None, ActionExtra::None, 0, u""},  // 328
    {ActionClass::Routine, 9, u"resize image", ActionOutcome::None, ActionExtra::None, 0, u""},  // 329
    {ActionClass::Routine, 22, u"set sync profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 330
    {ActionClass::Routine, 8, u"RemoteDatabaseProfileAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 331
    {ActionClass::Routine, 10, u"PrinterProfileAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 332
    {ActionClass::Routine, 19, u"digest", ActionOutcome::None, ActionExtra::None, 0, u""},  // 333
    {ActionClass::Routine, 9, u"draw line", ActionOutcome::None, ActionExtra::None, 0, u""},  // 334
    {ActionClass::Routine, 9, u"display settings", ActionOutcome::None, ActionExtra::None, 0, u""},  // 335
    {ActionClass::Routine, 24, u"start audio recording", ActionOutcome::None, ActionExtra::None, 0, u""},  // 336
    {ActionClass::Routine, 24, u"stop audio recording", ActionOutcome::None, ActionExtra::None, 0, u""},  // 337
    {ActionClass::Routine, 15, u"Nordic ID open", ActionOutcome::None, ActionExtra::None, 0, u""},  // 338
    {ActionClass::Routine, 15, u"Nordic ID close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 339
    {ActionClass::Routine, 15, u"Nordic ID get property", ActionOutcome::None, ActionExtra::None, 0, u""},  // 340
    {ActionClass::Routine, 15, u"Nordic ID set property", ActionOutcome::None, ActionExtra::None, 0, u""},  // 341
    {ActionClass::Routine, 15, u"Nordic ID command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 342
    {ActionClass::Routine, 15, u"Nordic ID set tag type", ActionOutcome::None, ActionExtra::None, 0, u""},  // 343
    {ActionClass::Routine, 15, u"Nordic ID read tags", ActionOutcome::None, ActionExtra::None, 0, u""},  // 344
    {ActionClass::Routine, 15, u"Nordic ID select tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 345
    {ActionClass::Routine, 15, u"Nordic ID read tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 346
    {ActionClass::Routine, 15, u"Nordic ID write tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 347
    {ActionClass::Routine, 16, u"POP3 list", ActionOutcome::None, ActionExtra::None, 0, u""},  // 348
    {ActionClass::Routine, 16, u"POP3 header", ActionOutcome::None, ActionExtra::None, 0, u""},  // 349
    {ActionClass::Routine, 26, u"satellite navigator start", ActionOutcome::None, ActionExtra::None, 0, u""},  // 350
    {ActionClass::Routine, 26, u"satellite navigator exit", ActionOutcome::None, ActionExtra::None, 0, u""},  // 351
    {ActionClass::Routine, 26, u"satellite navigator connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 352
    {ActionClass::Routine, 26, u"satellite navigator close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 353
    {ActionClass::Routine, 26, u"satellite navigator show", ActionOutcome::None, ActionExtra::None, 0, u""},  // 354
    {ActionClass::Routine, 26, u"satellite navigator hide", ActionOutcome::None, ActionExtra::None, 0, u""},  // 355
    {ActionClass::Routine, 26, u"satellite navigator set destination", ActionOutcome::None, ActionExtra::None, 0, u""},  // 356
    {ActionClass::Routine, 26, u"satellite navigator set location", ActionOutcome::None, ActionExtra::None, 0, u""},  // 357
    {ActionClass::Routine, 13, u"CipherLabSelectReader", ActionOutcome::None, ActionExtra::Constant, 1, u""},  // 358
    {ActionClass::Routine, 13, u"SelectActiveReader", ActionOutcome::None, ActionExtra::Constant, 1, u""},  // 359
    {ActionClass::Routine, 13, u"CipherLab reader type", ActionOutcome::None, ActionExtra::None, 0, u""},  // 360
    {ActionClass::Routine, 13, u"CipherLab reset reader", ActionOutcome::None, ActionExtra::Constant, 1, u""},  // 361
    {ActionClass::Routine, 13, u"CipherLabReadBarcode", ActionOutcome::None, ActionExtra::Constant, 0, u""},  // 362
    {ActionClass::Routine, 13, u"CipherLabPreferences", ActionOutcome::None, ActionExtra::None, 0, u""},  // 363
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 364
    {ActionClass::Routine, 13, u"CipherLabSymbologySettings", ActionOutcome::None, ActionExtra::None, 0, u""},  // 365
    {ActionClass::Routine, 26, u"satellite navigator get position", ActionOutcome::None, ActionExtra::None, 0, u""},  // 366
    {ActionClass::Routine, 26, u"satellite navigator command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 367
    {ActionClass::ControlFlow, 0, u"IF ERROR", ActionOutcome::None, ActionExtra::None, 0, u""},  // 368
    {ActionClass::ControlFlow, 0, u"END IF (IF ERROR)", ActionOutcome::None, ActionExtra::None, 0, u""},  // 369
    {ActionClass::Routine, 7, u"table control set color", ActionOutcome::None, ActionExtra::None, 0, u""},  // 370
    {ActionClass::Routine, 9, u"assign value", ActionOutcome::None, ActionExtra::ControlId, 0, u""},  // 371
    {ActionClass::Routine, 25, u"set thread priority", ActionOutcome::None, ActionExtra::None, 0, u""},  // 372
    {ActionClass::Routine, 7, u"table control get color", ActionOutcome::None, ActionExtra::None, 0, u""},  // 373
    {ActionClass::Routine, 13, u"ScnApiFindDevicesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 374
    {ActionClass::Routine, 13, u"ScnApiOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 375
    {ActionClass::Routine, 13, u"ScnApiCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 376
    {ActionClass::Routine, 13, u"ScnApiStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 377
    {ActionClass::Routine, 13, u"ScnApiCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 378
    {ActionClass::Routine, 13, u"ScnApiReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 379
    {ActionClass::Routine, 13, u"ScnApiSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 380
    {ActionClass::Routine, 13, u"ScnApiGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 381
    {ActionClass::Routine, 13, u"PsionOpenAction", ActionOutcome::None, ActionExtra::Constant, 0, u""},  // 382
    {ActionClass::Routine, 13, u"PsionCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 383
    {ActionClass::Routine, 13, u"PsionStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 384
    {ActionClass::Routine, 13, u"PsionCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 385
    {ActionClass::Routine, 13, u"PsionReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 386
    {ActionClass::Routine, 13, u"PsionSetPropertyAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 387
    {ActionClass::Routine, 13, u"PsionGetPropertyAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 388
    {ActionClass::Routine, 13, u"IntermecEnumDevicesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 389
    {ActionClass::Routine, 13, u"IntermecOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 390
    {ActionClass::Routine, 13, u"IntermecCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 391
    {ActionClass::Routine, 13, u"IntermecStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 392
    {ActionClass::Routine, 13, u"IntermecCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 393
    {ActionClass::Routine, 13, u"IntermecReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 394
    {ActionClass::Routine, 13, u"IntermecSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 395
    {ActionClass::Routine, 13, u"IntermecGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 396
    {ActionClass::Routine, 13, u"IntermecSendConfigurationAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 397
    {ActionClass::Routine, 13, u"IntermecGetConfigurationAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 398
    {ActionClass::Routine, 13, u"scanner aux", ActionOutcome::None, ActionExtra::None, 0, u""},  // 399
    {ActionClass::Routine, 25, u"shell command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 400
    {ActionClass::Routine, 22, u"server shell command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 401
    {ActionClass::Routine, 9, u"control by name", ActionOutcome::None, ActionExtra::ControlId, 0, u""},  // 402
    {ActionClass::Routine, 9, u"control by name set", ActionOutcome::None, ActionExtra::ControlId, 0, u""},  // 403
    {ActionClass::Routine, 22, u"sync send", ActionOutcome::None, ActionExtra::None, 0, u""},  // 404
    {ActionClass::Routine, 22, u"sync receive", ActionOutcome::None, ActionExtra::None, 0, u""},  // 405
    {ActionClass::Routine, 22, u"sync run", ActionOutcome::None, ActionExtra::None, 0, u""},  // 406
    {ActionClass::Routine, 22, u"sync run by type", ActionOutcome::None, ActionExtra::None, 0, u""},  // 407
    {ActionClass::Routine, 13, u"GS1 parse", ActionOutcome::None, ActionExtra::None, 0, u""},  // 408
    {ActionClass::Routine, 13, u"ConnectScannerAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 409
    {ActionClass::Routine, 13, u"CloseScannerAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 410
    {ActionClass::Routine, 13, u"StartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 411
    {ActionClass::Routine, 13, u"CancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 412
    {ActionClass::Routine, 13, u"ReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 413
    {ActionClass::Routine, 13, u"SetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 414
    {ActionClass::Routine, 13, u"GetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 415
    {ActionClass::Routine, 16, u"list network adapters", ActionOutcome::None, ActionExtra::None, 0, u""},  // 416
    {ActionClass::Routine, 13, u"UnitechOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 417
    {ActionClass::Routine, 13, u"UnitechCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 418
    {ActionClass::Routine, 13, u"UnitechStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 419
    {ActionClass::Routine, 13, u"UnitechCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 420
    {ActionClass::Routine, 13, u"UnitechReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 421
    {ActionClass::Routine, 13, u"DecoderOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 422
    {ActionClass::Routine, 13, u"DecoderCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 423
    {ActionClass::Routine, 13, u"DecoderStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 424
    {ActionClass::Routine, 13, u"DecoderCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 425
    {ActionClass::Routine, 13, u"DecoderReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 426
    {ActionClass::Routine, 13, u"DecoderSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 427
    {ActionClass::Routine, 13, u"DecoderGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 428
    {ActionClass::Routine, 22, u"sync over profile", ActionOutcome::None, ActionExtra::None, 0, u""},  // 429
    {ActionClass::Routine, 16, u"network adapter info", ActionOutcome::None, ActionExtra::None, 0, u""},  // 430
    {ActionClass::Routine, 8, u"LookupTableRecordAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 431
    {ActionClass::Routine, 9, u"stop control fill", ActionOutcome::None, ActionExtra::None, 0, u""},  // 432
    {ActionClass::Routine, 18, u"XML import", ActionOutcome::None, ActionExtra::None, 0, u""},  // 433
    {ActionClass::Routine, 18, u"XML export structure", ActionOutcome::None, ActionExtra::None, 0, u""},  // 434
    {ActionClass::Routine, 3, u"default language", ActionOutcome::None, ActionExtra::None, 0, u""},  // 435
    {ActionClass::Routine, 26, u"task query", ActionOutcome::None, ActionExtra::None, 0, u""},  // 436
    {ActionClass::Routine, 26, u"task get", ActionOutcome::None, ActionExtra::None, 0, u""},  // 437
    {ActionClass::Routine, 26, u"task save", ActionOutcome::None, ActionExtra::None, 0, u""},  // 438
    {ActionClass::Routine, 26, u"task delete", ActionOutcome::None, ActionExtra::None, 0, u""},  // 439
    {ActionClass::Routine, 26, u"task create", ActionOutcome::None, ActionExtra::None, 0, u""},  // 440
    {ActionClass::Routine, 26, u"satellite navigator suspend", ActionOutcome::None, ActionExtra::None, 0, u""},  // 441
    {ActionClass::Routine, 26, u"satellite navigator resume", ActionOutcome::None, ActionExtra::None, 0, u""},  // 442
    {ActionClass::Routine, 26, u"satellite navigator stop", ActionOutcome::None, ActionExtra::None, 0, u""},  // 443
    {ActionClass::Routine, 25, u"read text file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 444
    {ActionClass::Routine, 25, u"write text file", ActionOutcome::None, ActionExtra::None, 0, u""},  // 445
    {ActionClass::Routine, 13, u"CipherLabSelectReader", ActionOutcome::None, ActionExtra::Constant, 2, u""},  // 446
    {ActionClass::Routine, 13, u"SelectActiveReader", ActionOutcome::None, ActionExtra::Constant, 2, u""},  // 447
    {ActionClass::Routine, 13, u"CipherLab reset reader", ActionOutcome::None, ActionExtra::Constant, 2, u""},  // 448
    {ActionClass::Routine, 15, u"CipherLab read RFID", ActionOutcome::None, ActionExtra::None, 0, u""},  // 449
    {ActionClass::Routine, 15, u"CipherLab read RFID block", ActionOutcome::None, ActionExtra::None, 0, u""},  // 450
    {ActionClass::Routine, 15, u"CipherLab write RFID", ActionOutcome::None, ActionExtra::None, 0, u""},  // 451
    {ActionClass::Routine, 15, u"CAEN connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 452
    {ActionClass::Routine, 15, u"CAEN disconnect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 453
    {ActionClass::Routine, 15, u"CAEN inventory", ActionOutcome::None, ActionExtra::None, 0, u""},  // 454
    {ActionClass::Routine, 15, u"CAEN read tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 455
    {ActionClass::Routine, 15, u"CAEN write tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 456
    {ActionClass::Routine, 15, u"CAEN get property", ActionOutcome::None, ActionExtra::None, 0, u""},  // 457
    {ActionClass::Routine, 15, u"CAEN set property", ActionOutcome::None, ActionExtra::None, 0, u""},  // 458
    {ActionClass::Routine, 15, u"CAEN lock tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 459
    {ActionClass::Routine, 15, u"CAEN kill tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 460
    {ActionClass::Routine, 15, u"CAEN access", ActionOutcome::None, ActionExtra::None, 0, u""},  // 461
    {ActionClass::Routine, 15, u"Psion RFID connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 462
    {ActionClass::Routine, 15, u"Psion RFID disconnect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 463
    {ActionClass::Routine, 15, u"Psion RFID tag list", ActionOutcome::None, ActionExtra::None, 0, u""},  // 464
    {ActionClass::Routine, 15, u"Psion RFID read", ActionOutcome::None, ActionExtra::None, 0, u""},  // 465
    {ActionClass::Routine, 15, u"Psion RFID write", ActionOutcome::None, ActionExtra::None, 0, u""},  // 466
    {ActionClass::Routine, 15, u"Psion RFID configure tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 467
    {ActionClass::Routine, 9, u"name value list", ActionOutcome::None, ActionExtra::None, 0, u""},  // 468
    {ActionClass::Routine, 7, u"table control hit test", ActionOutcome::None, ActionExtra::None, 0, u""},  // 469
    {ActionClass::Routine, 13, u"CipherLab set active device", ActionOutcome::None, ActionExtra::None, 0, u""},  // 470
    {ActionClass::Routine, 13, u"CipherLab device", ActionOutcome::None, ActionExtra::None, 0, u""},  // 471
    {ActionClass::Routine, 13, u"DecodeApiOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 472
    {ActionClass::Routine, 13, u"DecodeApiCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 473
    {ActionClass::Routine, 13, u"DecodeApiStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 474
    {ActionClass::Routine, 13, u"DecodeApiCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 475
    {ActionClass::Routine, 13, u"DecodeApiReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 476
    {ActionClass::Routine, 13, u"DecodeApiSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 477
    {ActionClass::Routine, 13, u"DecodeApiGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 478
    {ActionClass::Routine, 3, u"read project parameter", ActionOutcome::None, ActionExtra::None, 0, u""},  // 479
    {ActionClass::Routine, 3, u"set project parameter", ActionOutcome::None, ActionExtra::None, 0, u""},  // 480
    {ActionClass::Routine, 15, u"Psion RFID tag info", ActionOutcome::None, ActionExtra::None, 0, u""},  // 481
    {ActionClass::Routine, 15, u"RFID API3 connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 482
    {ActionClass::Routine, 15, u"RFID API3 disconnect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 483
    {ActionClass::Routine, 15, u"RFID API3 inventory", ActionOutcome::None, ActionExtra::None, 0, u""},  // 484
    {ActionClass::Routine, 15, u"RFID API3 read tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 485
    {ActionClass::Routine, 15, u"RFID API3 write tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 486
    {ActionClass::Routine, 15, u"RFID API3 lock tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 487
    {ActionClass::Routine, 15, u"RFID API3 kill tag", ActionOutcome::None, ActionExtra::None, 0, u""},  // 488
    {ActionClass::Routine, 15, u"RFID API3 access", ActionOutcome::None, ActionExtra::None, 0, u""},  // 489
    {ActionClass::Routine, 8, u"RestoreDatabaseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 490
    {ActionClass::Routine, 5, u"ReturnFromActionSetAction", ActionOutcome::ExitAfter, ActionExtra::ReturnValues, 0, u""},  // 491
    {ActionClass::Routine, 15, u"RFID API3 capabilities", ActionOutcome::None, ActionExtra::None, 0, u""},  // 492
    {ActionClass::Routine, 15, u"RFID API3 antenna", ActionOutcome::None, ActionExtra::None, 0, u""},  // 493
    {ActionClass::Routine, 13, u"M3OpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 494
    {ActionClass::Routine, 13, u"M3CloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 495
    {ActionClass::Routine, 13, u"M3StartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 496
    {ActionClass::Routine, 13, u"M3CancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 497
    {ActionClass::Routine, 13, u"M3ReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 498
    {ActionClass::Routine, 13, u"M3SetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 499
    {ActionClass::Routine, 13, u"M3GetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 500
    {ActionClass::Routine, 15, u"Psion RFID command", ActionOutcome::None, ActionExtra::None, 0, u""},  // 501
    {ActionClass::Routine, 13, u"BbAppOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 502
    {ActionClass::Routine, 13, u"BbAppCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 503
    {ActionClass::Routine, 13, u"BbAppStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 504
    {ActionClass::Routine, 13, u"BbAppCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 505
    {ActionClass::Routine, 13, u"BbAppReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 506
    {ActionClass::Routine, 13, u"BbAppSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 507
    {ActionClass::Routine, 13, u"BbAppGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 508
    {ActionClass::Routine, 15, u"RFID API3 configure", ActionOutcome::None, ActionExtra::None, 0, u""},  // 509
    {ActionClass::Routine, 15, u"RFID API3 stop inventory", ActionOutcome::None, ActionExtra::None, 0, u""},  // 510
    {ActionClass::Routine, 15, u"NUR init", ActionOutcome::None, ActionExtra::None, 0, u""},  // 511
    {ActionClass::Routine, 15, u"NUR close", ActionOutcome::None, ActionExtra::None, 0, u""},  // 512
    {ActionClass::Routine, 15, u"NUR inventory state", ActionOutcome::None, ActionExtra::None, 0, u""},  // 513
    {ActionClass::Routine, 15, u"NUR fetch tags", ActionOutcome::None, ActionExtra::None, 0, u""},  // 514
    {ActionClass::Routine, 15, u"NUR clear tags", ActionOutcome::None, ActionExtra::None, 0, u""},  // 515
    {ActionClass::Routine, 15, u"NUR read", ActionOutcome::None, ActionExtra::None, 0, u""},  // 516
    {ActionClass::Routine, 15, u"NUR write", ActionOutcome::None, ActionExtra::None, 0, u""},  // 517
    {ActionClass::Routine, 15, u"NUR lock", ActionOutcome::None, ActionExtra::None, 0, u""},  // 518
    {ActionClass::Routine, 15, u"NUR kill", ActionOutcome::None, ActionExtra::None, 0, u""},  // 519
    {ActionClass::Routine, 15, u"NUR access", ActionOutcome::None, ActionExtra::None, 0, u""},  // 520
    {ActionClass::Routine, 15, u"NUR stop inventory", ActionOutcome::None, ActionExtra::None, 0, u""},  // 521
    {ActionClass::Routine, 15, u"NUR settings", ActionOutcome::None, ActionExtra::None, 0, u""},  // 522
    {ActionClass::Routine, 13, u"BhtOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 523
    {ActionClass::Routine, 13, u"BhtCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 524
    {ActionClass::Routine, 13, u"BhtStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 525
    {ActionClass::Routine, 13, u"BhtCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 526
    {ActionClass::Routine, 13, u"BhtReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 527
    {ActionClass::Routine, 13, u"BhtSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 528
    {ActionClass::Routine, 13, u"BhtGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 529
    {ActionClass::Empty, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 530
    {ActionClass::Routine, 9, u"get control text", ActionOutcome::None, ActionExtra::None, 0, u""},  // 531
    {ActionClass::Routine, 9, u"save chart", ActionOutcome::None, ActionExtra::None, 0, u""},  // 532
    {ActionClass::Routine, 18, u"JSON get item", ActionOutcome::None, ActionExtra::None, 0, u""},  // 533
    {ActionClass::Routine, 18, u"JSON array read", ActionOutcome::None, ActionExtra::None, 0, u""},  // 534
    {ActionClass::Routine, 18, u"JSON array element", ActionOutcome::None, ActionExtra::None, 0, u""},  // 535
    {ActionClass::Routine, 18, u"JSON object read", ActionOutcome::None, ActionExtra::None, 0, u""},  // 536
    {ActionClass::Routine, 7, u"table control scroll", ActionOutcome::None, ActionExtra::None, 0, u""},  // 537
    {ActionClass::Routine, 7, u"looper row", ActionOutcome::None, ActionExtra::None, 0, u""},  // 538
    {ActionClass::Routine, 7, u"looper delete row", ActionOutcome::None, ActionExtra::None, 0, u""},  // 539
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2050"},  // 540
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2052"},  // 541
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2053"},  // 542
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2054"},  // 543
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2055"},  // 544
    {ActionClass::Empty, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 545
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 546
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 547
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2057"},  // 548
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2069"},  // 549
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2081"},  // 550
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2082"},  // 551
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2083"},  // 552
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2086"},  // 553
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2093"},  // 554
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2101"},  // 555
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2103"},  // 556
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2106"},  // 557
    {ActionClass::Routine, 22, u"ProjectUpdateCheckAction", ActionOutcome::ExitCancelOnTrue, ActionExtra::None, 0, u""},  // 558
    {ActionClass::Routine, 9, u"control action", ActionOutcome::None, ActionExtra::None, 0, u""},  // 559
    {ActionClass::Routine, 13, u"ScanApiOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 560
    {ActionClass::Routine, 13, u"ScanApiCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 561
    {ActionClass::Routine, 13, u"ScanApiStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 562
    {ActionClass::Routine, 13, u"ScanApiStopScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 563
    {ActionClass::Routine, 13, u"ScanApiReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 564
    {ActionClass::Routine, 13, u"ScanApiSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 565
    {ActionClass::Routine, 13, u"ScanApiGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 566
    {ActionClass::Routine, 18, u"JSON import", ActionOutcome::None, ActionExtra::None, 0, u""},  // 567
    {ActionClass::Routine, 18, u"JSON export", ActionOutcome::None, ActionExtra::None, 0, u""},  // 568
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2169"},  // 569
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2170"},  // 570
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2172"},  // 571
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2173"},  // 572
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2171"},  // 573
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2173"},  // 574
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2173"},  // 575
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2173"},  // 576
    {ActionClass::Routine, 17, u"bluetooth discovery", ActionOutcome::None, ActionExtra::None, 0, u""},  // 577
    {ActionClass::Routine, 17, u"stop bluetooth discovery", ActionOutcome::None, ActionExtra::None, 0, u""},  // 578
    {ActionClass::Routine, 17, u"bluetooth connect", ActionOutcome::None, ActionExtra::None, 0, u""},  // 579
    {ActionClass::Routine, 17, u"bluetooth device list", ActionOutcome::None, ActionExtra::None, 0, u""},  // 580
    {ActionClass::Routine, 13, u"PmDecodeOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 581
    {ActionClass::Routine, 13, u"PmDecodeCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 582
    {ActionClass::Routine, 13, u"PmDecodeStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 583
    {ActionClass::Routine, 13, u"PmDecodeCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 584
    {ActionClass::Routine, 13, u"PmDecodeReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 585
    {ActionClass::Routine, 13, u"PmDecodeSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 586
    {ActionClass::Routine, 13, u"PmDecodeGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 587
    {ActionClass::Routine, 13, u"NdsiOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 588
    {ActionClass::Routine, 13, u"NdsiCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 589
    {ActionClass::Routine, 13, u"NdsiStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 590
    {ActionClass::Routine, 13, u"NdsiCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 591
    {ActionClass::Routine, 13, u"NdsiReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 592
    {ActionClass::Routine, 13, u"NdsiSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 593
    {ActionClass::Routine, 13, u"NdsiGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 594
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 595
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 596
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 597
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 598
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 599
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 600
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 601
    {ActionClass::Routine, 9, u"PickFileAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 602
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 603
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 604
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 605
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 606
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 607
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 608
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 609
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 610
    {ActionClass::Routine, 16, u"compose mail", ActionOutcome::None, ActionExtra::None, 0, u""},  // 611
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 612
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2338"},  // 613
    {ActionClass::Unavailable, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u"1.2340"},  // 614
    {ActionClass::NoRoutine, 0, u"", ActionOutcome::None, ActionExtra::None, 0, u""},  // 615
    {ActionClass::Routine, 13, u"NordicIdScannerOpenAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 616
    {ActionClass::Routine, 13, u"NordicIdScannerCloseAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 617
    {ActionClass::Routine, 13, u"NordicIdScannerStartScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 618
    {ActionClass::Routine, 13, u"NordicIdScannerCancelScanAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 619
    {ActionClass::Routine, 13, u"NordicIdReadBarcodeAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 620
    {ActionClass::Routine, 13, u"NordicIdScannerSetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 621
    {ActionClass::Routine, 13, u"NordicIdScannerGetSymbologiesAction", ActionOutcome::None, ActionExtra::None, 0, u""},  // 622
};

struct Registry {
    std::mutex mutex;
    std::array<ActionRoutine, kActionNumberCount + 1> routines;
};

Registry& Routines() {
    static Registry registry;
    return registry;
}

constexpr std::u16string_view kSubsystemNames[] = {
    u"", u"", u"Database access and configuration store",
    u"Application shell", u"", u"Form runtime", u"Controls: button, chart, check box, combo box, input",
    u"Controls: image, label, list, radio, draw, table, looper", u"Table and database actions",
    u"Form, control and screen actions", u"Print engine and page outputs",
    u"Printer command languages and barcode symbols", u"", u"Barcode scanner configuration and actions",
    u"", u"RFID reader actions", u"Network clients: mail, FTP, sockets",
    u"Serial ports, telephony, messaging and connections",
    u"Web services, HTTP, XML and JSON data exchange",
    u"Document security, fiscal submission and encryption", u"", u"",
    u"Synchronisation commands, dialogs and actions", u"", u"Speech client",
    u"System and device services and file actions", u"Navigation, GPS and personal information",
};

}  // namespace

const ActionNumberInfo* FindActionNumber(int number) {
    if (number < 1 || number > kActionNumberCount) return nullptr;
    return &kActionNumbers[number - 1];
}

bool RegisterActionRoutine(int number, ActionRoutine routine) {
    const ActionNumberInfo* info = FindActionNumber(number);
    if (!info || info->actionClass != ActionClass::Routine || !routine) return false;
    std::lock_guard<std::mutex> lock(Routines().mutex);
    Routines().routines[static_cast<std::size_t>(number)] = std::move(routine);
    return true;
}

void UnregisterActionRoutine(int number) {
    if (!FindActionNumber(number)) return;
    std::lock_guard<std::mutex> lock(Routines().mutex);
    Routines().routines[static_cast<std::size_t>(number)] = nullptr;
}

bool IsActionRoutineRegistered(int number) {
    if (!FindActionNumber(number)) return false;
    std::lock_guard<std::mutex> lock(Routines().mutex);
    return static_cast<bool>(Routines().routines[static_cast<std::size_t>(number)]);
}

ActionRoutine RoutineOf(int number) {
    if (!FindActionNumber(number)) return nullptr;
    std::lock_guard<std::mutex> lock(Routines().mutex);
    return Routines().routines[static_cast<std::size_t>(number)];
}

Text ActionListMarkdown() {
    int built = 0;
    int routines = 0;
    for (int n = 1; n <= kActionNumberCount; ++n) {
        if (kActionNumbers[n - 1].actionClass != ActionClass::Routine) continue;
        ++routines;
        if (IsActionRoutineRegistered(n)) ++built;
    }
    Text out(u"# Action numbers\n\n"
             u"Generated from the interpreter's action table by `actions_doc` "
             u"(`cmake --build build --target actions-doc`); do not edit by hand.\n\n");
    out += u"Routines built: " + IntText(built) + u" of " + IntText(routines) + u".\n\n";
    out += u"| Number | Action | Kind | Subsystem | Built |\n|---|---|---|---|---|\n";
    for (int n = 1; n <= kActionNumberCount; ++n) {
        const ActionNumberInfo& info = kActionNumbers[n - 1];
        Text kind;
        Text name(info.name);
        Text subsystem;
        Text state;
        switch (info.actionClass) {
            case ActionClass::ControlFlow: kind = Text(u"control flow"); state = Text(u"yes"); break;
            case ActionClass::NoRoutine: kind = Text(u"no routine"); state = Text(u"yes"); break;
            case ActionClass::Empty: kind = Text(u"does nothing"); state = Text(u"yes"); break;
            case ActionClass::Unavailable:
                kind = Text(u"not available (") + Text(info.errorId) + u")";
                state = Text(u"yes");
                break;
            case ActionClass::Routine:
                kind = Text(u"routine");
                subsystem = Text(kSubsystemNames[info.subsystem]);
                state = Text(IsActionRoutineRegistered(n) ? u"yes" : u"no");
                break;
        }
        out += u"| " + IntText(n) + u" | " + name + u" | " + kind + u" | " + subsystem + u" | " +
               state + u" |\n";
    }
    return out;
}

}  // namespace wc
