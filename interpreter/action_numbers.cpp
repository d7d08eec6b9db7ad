// The table of action numbers 1 to 622 (the numbering is part of the project
// format: the numbers are stored in MFACT rows), and the registry of the
// routines that subsystems have built.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "interpreter/actions.h"

namespace wc {

namespace {

// The kinds of rows.
constexpr ActionNumberInfo Row(ActionClass actionClass) {
    ActionNumberInfo info;
    info.actionClass = actionClass;
    return info;
}
constexpr ActionNumberInfo Routine(Subsystem subsystem, std::u16string_view name) {
    ActionNumberInfo info = Row(ActionClass::Routine);
    info.subsystem = subsystem;
    info.name = name;
    return info;
}
constexpr ActionNumberInfo ControlFlow(std::u16string_view step) {
    ActionNumberInfo info = Row(ActionClass::ControlFlow);
    info.name = step;
    return info;
}
constexpr ActionNumberInfo NoRoutine() { return Row(ActionClass::NoRoutine); }
constexpr ActionNumberInfo DoesNothing() { return Row(ActionClass::Empty); }
constexpr ActionNumberInfo Unavailable(std::u16string_view errorId) {
    ActionNumberInfo info = Row(ActionClass::Unavailable);
    info.errorId = errorId;
    return info;
}

// Indexed by action number minus 1.
constexpr ActionNumberInfo kActionNumbers[kActionNumberCount] = {
    Routine(Subsystem::FormRuntime, u"OpenPage").WithOutcome(ActionOutcome::PageResult),  // 1
    Routine(Subsystem::FormActions, u"reset control values"),  // 2
    Routine(Subsystem::SyncActions, u"synchronise"),  // 3
    Routine(Subsystem::PrintEngine, u"PrintAction"),  // 4
    Routine(Subsystem::FormActions, u"message box"),  // 5
    Routine(Subsystem::TableActions, u"TableInsertRecordAction"),  // 6
    Routine(Subsystem::TableActions, u"insert the form's record"),  // 7
    Routine(Subsystem::TableActions, u"TableUpdateRecordAction"),  // 8
    Routine(Subsystem::TableActions, u"TableDeleteRecordAction"),  // 9
    Routine(Subsystem::TableActions, u"TableNextRecordAction"),  // 10
    Routine(Subsystem::TableActions, u"TablePreviousRecordAction"),  // 11
    Routine(Subsystem::TableActions, u"TableFirstRecordAction"),  // 12
    Routine(Subsystem::TableActions, u"TableLastRecordAction"),  // 13
    Routine(Subsystem::FormActions, u"clear drawing"),  // 14
    Routine(Subsystem::FormActions, u"save drawing"),  // 15
    Routine(Subsystem::FormRuntime, u"CMyFormDlg::EndPage").WithOutcome(ActionOutcome::ExitCancelBefore).WithConstant(5),  // 16
    Routine(Subsystem::Shell, u"SwitchProjectAction").WithOutcome(ActionOutcome::ExitCancelBefore),  // 17
    NoRoutine(),  // 18
    NoRoutine(),  // 19
    Routine(Subsystem::TableActions, u"DeleteTableRowsAction"),  // 20
    Routine(Subsystem::FormRuntime, u"refresh control"),  // 21
    Routine(Subsystem::TableActions, u"ExecuteTableStatementAction"),  // 22
    Routine(Subsystem::FormRuntime, u"Form::CloseForm").WithOutcome(ActionOutcome::ExitCancelBefore).WithConstant(1),  // 23
    Routine(Subsystem::FormRuntime, u"refresh controls"),  // 24
    ControlFlow(u"ELSE"),  // 25
    Routine(Subsystem::FormActions, u"first plane"),  // 26
    Routine(Subsystem::FormActions, u"last plane"),  // 27
    Routine(Subsystem::FormActions, u"next plane"),  // 28
    Routine(Subsystem::FormActions, u"previous plane"),  // 29
    Routine(Subsystem::FormActions, u"set current plane"),  // 30
    ControlFlow(u"IF"),  // 31
    ControlFlow(u"END IF"),  // 32
    Routine(Subsystem::FormActions, u"assign value").WithExtra(ActionExtra::ControlId),  // 33
    Routine(Subsystem::FormActions, u"set control property").WithExtra(ActionExtra::ControlId),  // 34
    Routine(Subsystem::FormActions, u"PopupMessageAction"),  // 35
    Routine(Subsystem::FormActions, u"move focus"),  // 36
    NoRoutine(),  // 37
    ControlFlow(u"EXIT"),  // 38
    Routine(Subsystem::ButtonAndInputControls, u"InputValueAction"),  // 39
    Routine(Subsystem::SystemServices, u"folder tree"),  // 40
    Routine(Subsystem::TableActions, u"CallRemoteProcedureAction"),  // 41
    Routine(Subsystem::FormActions, u"reset plane controls"),  // 42
    Routine(Subsystem::FormRuntime, u"refresh plane"),  // 43
    Routine(Subsystem::TableActions, u"RefreshTableAction"),  // 44
    Routine(Subsystem::FormActions, u"select item"),  // 45
    Routine(Subsystem::FormActions, u"assign value").WithExtra(ActionExtra::ControlId),  // 46
    Routine(Subsystem::FormActions, u"call action set").WithOutcome(ActionOutcome::ExitCancelOnTrue).WithExtra(ActionExtra::ActionSetOfPage),  // 47
    Routine(Subsystem::SystemServices, u"run program"),  // 48
    Routine(Subsystem::SerialAndMessaging, u"serial port open"),  // 49
    Routine(Subsystem::SerialAndMessaging, u"serial port write"),  // 50
    Routine(Subsystem::SerialAndMessaging, u"serial port read"),  // 51
    Routine(Subsystem::SerialAndMessaging, u"serial port configure"),  // 52
    Routine(Subsystem::SerialAndMessaging, u"serial port close"),  // 53
    Routine(Subsystem::SystemServices, u"wait"),  // 54
    Routine(Subsystem::SystemServices, u"write INI value"),  // 55
    Routine(Subsystem::SystemServices, u"ReadIniValueAction"),  // 56
    Routine(Subsystem::SystemServices, u"run JScript"),  // 57
    Routine(Subsystem::ScannerActions, u"GS1 get field"),  // 58
    Routine(Subsystem::TableActions, u"ExecuteSqlOnProfileAction"),  // 59
    Routine(Subsystem::FormActions, u"set form timer"),  // 60
    Routine(Subsystem::FormActions, u"stop form timer"),  // 61
    Routine(Subsystem::RfidActions, u"RFID Jet set label type"),  // 62
    Routine(Subsystem::RfidActions, u"RFID Jet read id"),  // 63
    Routine(Subsystem::RfidActions, u"RFID Jet read text"),  // 64
    Routine(Subsystem::RfidActions, u"RFID Jet write text"),  // 65
    Routine(Subsystem::RfidActions, u"serial RFID command"),  // 66
    Routine(Subsystem::RfidActions, u"serial RFID read id"),  // 67
    Routine(Subsystem::RfidActions, u"serial RFID read data"),  // 68
    Routine(Subsystem::RfidActions, u"serial RFID write data"),  // 69
    ControlFlow(u"FOR EACH"),  // 70
    ControlFlow(u"NEXT"),  // 71
    ControlFlow(u"BREAK"),  // 72
    ControlFlow(u"CONTINUE"),  // 73
    ControlFlow(u"EXIT with cancel"),  // 74
    ControlFlow(u"WHILE"),  // 75
    ControlFlow(u"END WHILE"),  // 76
    Routine(Subsystem::SpeechClient, u"RaiseEventAction").WithOutcome(ActionOutcome::ExitOnCancel).WithExtra(ActionExtra::CancelFlag),  // 77
    Routine(Subsystem::NetworkClients, u"socket open"),  // 78
    Routine(Subsystem::NetworkClients, u"socket send"),  // 79
    Routine(Subsystem::NetworkClients, u"socket receive"),  // 80
    Routine(Subsystem::NetworkClients, u"socket close"),  // 81
    Routine(Subsystem::TableActions, u"BackupDatabaseAction"),  // 82
    Routine(Subsystem::SpeechClient, u"select recognition words"),  // 83
    Routine(Subsystem::SpeechClient, u"activate recognizer"),  // 84
    Routine(Subsystem::SpeechClient, u"StopRecognitionAction"),  // 85
    Routine(Subsystem::SpeechClient, u"SpeakTextAction"),  // 86
    Routine(Subsystem::SpeechClient, u"set speech rate"),  // 87
    Routine(Subsystem::SpeechClient, u"set application text"),  // 88
    Routine(Subsystem::SpeechClient, u"set signal strength"),  // 89
    Routine(Subsystem::SpeechClient, u"select voice profile"),  // 90
    Routine(Subsystem::SpeechClient, u"ReloadVoiceRecognitionAction"),  // 91
    Routine(Subsystem::SpeechClient, u"StopSpeakingAction"),  // 92
    Routine(Subsystem::SpeechClient, u"play sound"),  // 93
    Routine(Subsystem::FormActions, u"flash or blink"),  // 94
    Routine(Subsystem::SpeechClient, u"ChangeRecognitionLanguageAction"),  // 95
    Routine(Subsystem::FormActions, u"send keys"),  // 96
    Routine(Subsystem::SerialAndMessaging, u"start network capture"),  // 97
    Routine(Subsystem::SerialAndMessaging, u"stop network capture"),  // 98
    Routine(Subsystem::SystemServices, u"file open"),  // 99
    Routine(Subsystem::SystemServices, u"file read line"),  // 100
    Routine(Subsystem::FormActions, u"scroll form"),  // 101
    Routine(Subsystem::SystemServices, u"file write"),  // 102
    Routine(Subsystem::ListAndTableControls, u"table column title"),  // 103
    Routine(Subsystem::SystemServices, u"file close"),  // 104
    Routine(Subsystem::SpeechClient, u"DeleteFileAction"),  // 105
    Routine(Subsystem::SpeechClient, u"MoveFileAction"),  // 106
    Routine(Subsystem::SpeechClient, u"export voice profile"),  // 107
    Routine(Subsystem::NetworkClients, u"socket listen"),  // 108
    Routine(Subsystem::NetworkClients, u"FTP connect"),  // 109
    Routine(Subsystem::NetworkClients, u"FTP set directory"),  // 110
    Routine(Subsystem::NetworkClients, u"FTP get file"),  // 111
    Routine(Subsystem::NetworkClients, u"FTP put file"),  // 112
    Routine(Subsystem::NetworkClients, u"FTP list").WithConstant(0),  // 113
    Routine(Subsystem::NetworkClients, u"FTP close"),  // 114
    Routine(Subsystem::SystemServices, u"file exists"),  // 115
    Routine(Subsystem::SystemServices, u"set system date"),  // 116
    Routine(Subsystem::SystemServices, u"set system time"),  // 117
    Routine(Subsystem::SyncActions, u"set sync profile field"),  // 118
    Routine(Subsystem::Navigation, u"navigator get coordinates"),  // 119
    Routine(Subsystem::Navigation, u"navigator navigate to"),  // 120
    Routine(Subsystem::Navigation, u"navigator to foreground"),  // 121
    Routine(Subsystem::Navigation, u"navigator location"),  // 122
    Routine(Subsystem::Navigation, u"navigator show on map"),  // 123
    Routine(Subsystem::SystemServices, u"copy to clipboard"),  // 124
    Routine(Subsystem::SystemServices, u"read clipboard"),  // 125
    Routine(Subsystem::SyncActions, u"read the server's date and time"),  // 126
    Routine(Subsystem::FormActions, u"get selected index"),  // 127
    Routine(Subsystem::FormActions, u"get item count"),  // 128
    Routine(Subsystem::SystemServices, u"create folder"),  // 129
    Routine(Subsystem::NetworkClients, u"FTP create folder"),  // 130
    Routine(Subsystem::NetworkClients, u"FTP delete"),  // 131
    Routine(Subsystem::NetworkClients, u"FTP rename"),  // 132
    Routine(Subsystem::FormActions, u"get device id"),  // 133
    Routine(Subsystem::Database, u"set connection profile field"),  // 134
    Routine(Subsystem::FormActions, u"select text range"),  // 135
    Routine(Subsystem::TableActions, u"SetSyncFlagAction"),  // 136
    Routine(Subsystem::FormActions, u"bring window to front"),  // 137
    Routine(Subsystem::SystemServices, u"reset idle timer"),  // 138
    Routine(Subsystem::RfidActions, u"CF RFID open"),  // 139
    Routine(Subsystem::RfidActions, u"CF RFID close"),  // 140
    Routine(Subsystem::RfidActions, u"CF RFID select protocol"),  // 141
    Routine(Subsystem::RfidActions, u"CF RFID inventory"),  // 142
    Routine(Subsystem::RfidActions, u"CF RFID command"),  // 143
    Routine(Subsystem::RfidActions, u"CF RFID read block"),  // 144
    Routine(Subsystem::RfidActions, u"CF RFID write block"),  // 145
    Routine(Subsystem::RfidActions, u"CF RFID send"),  // 146
    Routine(Subsystem::RfidActions, u"CF RFID receive"),  // 147
    Routine(Subsystem::RfidActions, u"networked RFID connect"),  // 148
    Routine(Subsystem::RfidActions, u"networked RFID close"),  // 149
    Routine(Subsystem::RfidActions, u"networked RFID set tag type"),  // 150
    Routine(Subsystem::RfidActions, u"networked RFID read id"),  // 151
    Routine(Subsystem::RfidActions, u"networked RFID read"),  // 152
    Routine(Subsystem::RfidActions, u"networked RFID write"),  // 153
    Routine(Subsystem::RfidActions, u"networked RFID command"),  // 154
    DoesNothing(),  // 155
    DoesNothing(),  // 156
    DoesNothing(),  // 157
    Routine(Subsystem::FormActions, u"repaint"),  // 158
    Routine(Subsystem::PrintEngine, u"SetPrinterProfileFieldAction"),  // 159
    NoRoutine(),  // 160
    Routine(Subsystem::NetworkClients, u"SMTP connect"),  // 161
    Routine(Subsystem::NetworkClients, u"send mail"),  // 162
    Routine(Subsystem::NetworkClients, u"SMTP close"),  // 163
    Routine(Subsystem::NetworkClients, u"POP3 connect"),  // 164
    Routine(Subsystem::NetworkClients, u"POP3 count"),  // 165
    Routine(Subsystem::NetworkClients, u"POP3 retrieve"),  // 166
    Routine(Subsystem::NetworkClients, u"POP3 delete"),  // 167
    Routine(Subsystem::NetworkClients, u"POP3 close"),  // 168
    Routine(Subsystem::NetworkClients, u"parse mail header"),  // 169
    Routine(Subsystem::SerialAndMessaging, u"phone call"),  // 170
    Routine(Subsystem::Navigation, u"navigator initialize"),  // 171
    Routine(Subsystem::Navigation, u"navigator state"),  // 172
    Routine(Subsystem::Navigation, u"GPS open"),  // 173
    Routine(Subsystem::Navigation, u"GPS read position"),  // 174
    Routine(Subsystem::Navigation, u"GPS close"),  // 175
    Routine(Subsystem::Navigation, u"GPS read data"),  // 176
    Routine(Subsystem::FormActions, u"drawing style"),  // 177
    Routine(Subsystem::FormActions, u"table cell selection"),  // 178
    Routine(Subsystem::FormActions, u"draw picture"),  // 179
    Routine(Subsystem::FormActions, u"get drawing value"),  // 180
    Routine(Subsystem::FormActions, u"draw text at"),  // 181
    Routine(Subsystem::FormActions, u"convert image"),  // 182
    Routine(Subsystem::SyncActions, u"run a program on the server"),  // 183
    Routine(Subsystem::SerialAndMessaging, u"connection activate"),  // 184
    Routine(Subsystem::SerialAndMessaging, u"connection list"),  // 185
    Routine(Subsystem::SerialAndMessaging, u"connection deactivate"),  // 186
    Routine(Subsystem::FormActions, u"wait cursor"),  // 187
    Routine(Subsystem::FormActions, u"GetImageSizeAction"),  // 188
    Routine(Subsystem::SyncActions, u"print PDF on the server"),  // 189
    Routine(Subsystem::RfidActions, u"ACG RFID open"),  // 190
    Routine(Subsystem::RfidActions, u"ACG RFID close"),  // 191
    Routine(Subsystem::RfidActions, u"ACG RFID select protocol"),  // 192
    Routine(Subsystem::RfidActions, u"ACG RFID inventory"),  // 193
    Routine(Subsystem::RfidActions, u"ACG RFID execute"),  // 194
    Routine(Subsystem::RfidActions, u"ACG RFID read block"),  // 195
    Routine(Subsystem::RfidActions, u"ACG RFID write block"),  // 196
    Routine(Subsystem::RfidActions, u"ACG RFID send"),  // 197
    Routine(Subsystem::RfidActions, u"ACG RFID receive"),  // 198
    Routine(Subsystem::SystemServices, u"battery status"),  // 199
    Routine(Subsystem::SystemServices, u"memory status"),  // 200
    Routine(Subsystem::SerialAndMessaging, u"send SMS"),  // 201
    Routine(Subsystem::SerialAndMessaging, u"MAPI logon"),  // 202
    Routine(Subsystem::SerialAndMessaging, u"MAPI query rows"),  // 203
    Routine(Subsystem::SerialAndMessaging, u"MAPI read messages"),  // 204
    Routine(Subsystem::SerialAndMessaging, u"MAPI delete message"),  // 205
    Routine(Subsystem::SerialAndMessaging, u"MAPI send message"),  // 206
    Routine(Subsystem::SerialAndMessaging, u"CloseMapiSessionAction"),  // 207
    Routine(Subsystem::SpeechClient, u"set recognition words"),  // 208
    Routine(Subsystem::SystemServices, u"list files"),  // 209
    Routine(Subsystem::NetworkClients, u"FTP list files"),  // 210
    Routine(Subsystem::TableActions, u"begin transaction"),  // 211
    Routine(Subsystem::TableActions, u"commit transaction"),  // 212
    Routine(Subsystem::TableActions, u"rollback transaction"),  // 213
    Routine(Subsystem::ListAndTableControls, u"table column width"),  // 214
    Routine(Subsystem::FormActions, u"table column order"),  // 215
    Routine(Subsystem::ListAndTableControls, u"insert table line"),  // 216
    Routine(Subsystem::ListAndTableControls, u"delete table line"),  // 217
    Routine(Subsystem::ListAndTableControls, u"table control get cell"),  // 218
    Routine(Subsystem::ListAndTableControls, u"table control set cell"),  // 219
    Routine(Subsystem::SyncActions, u"sync send file"),  // 220
    Routine(Subsystem::SyncActions, u"sync receive file"),  // 221
    Routine(Subsystem::Database, u"set terminal number"),  // 222
    Routine(Subsystem::Shell, u"terminal id"),  // 223
    Routine(Subsystem::FormActions, u"camera capture"),  // 224
    Routine(Subsystem::FormActions, u"input panel"),  // 225
    Routine(Subsystem::FormActions, u"call global action set").WithOutcome(ActionOutcome::ExitCancelOnTrue).WithExtra(ActionExtra::ActionSetOfProject),  // 226
    NoRoutine(),  // 227
    Routine(Subsystem::SystemServices, u"load DLL"),  // 228
    Routine(Subsystem::SystemServices, u"unload DLL"),  // 229
    Routine(Subsystem::SystemServices, u"call DLL function"),  // 230
    Routine(Subsystem::TableActions, u"SetTableFilterAction"),  // 231
    Routine(Subsystem::ListAndTableControls, u"table control edit"),  // 232
    Routine(Subsystem::FormActions, u"screen metrics"),  // 233
    Routine(Subsystem::FormActions, u"last tap position"),  // 234
    ControlFlow(u"ELSE IF"),  // 235
    Routine(Subsystem::SystemServices, u"ping"),  // 236
    Routine(Subsystem::ListAndTableControls, u"find table value"),  // 237
    Routine(Subsystem::SystemServices, u"registry read"),  // 238
    Routine(Subsystem::SystemServices, u"registry write"),  // 239
    Routine(Subsystem::SyncActions, u"sync list files"),  // 240
    Routine(Subsystem::SystemServices, u"find process"),  // 241
    Routine(Subsystem::SystemServices, u"list processes"),  // 242
    Routine(Subsystem::SyncActions, u"end a program on the server"),  // 243
    Routine(Subsystem::SyncActions, u"sync list applications"),  // 244
    Routine(Subsystem::WebServices, u"import text file"),  // 245
    Routine(Subsystem::WebServices, u"export query to file"),  // 246
    Routine(Subsystem::FormActions, u"rotate image"),  // 247
    Routine(Subsystem::SystemServices, u"enter critical section"),  // 248
    Routine(Subsystem::SystemServices, u"leave critical section"),  // 249
    Routine(Subsystem::SystemServices, u"try enter critical section"),  // 250
    Routine(Subsystem::FormActions, u"draw frame"),  // 251
    Routine(Subsystem::FormActions, u"draw ellipse"),  // 252
    Routine(Subsystem::FormRuntime, u"ReturnToPageAction").WithOutcome(ActionOutcome::ExitCancelBefore),  // 253
    Routine(Subsystem::FormActions, u"show popup message"),  // 254
    Routine(Subsystem::FormActions, u"ClosePopupMessageWindow").WithConstant(0),  // 255
    Routine(Subsystem::SpeechClient, u"VoiceTrainingAction"),  // 256
    Routine(Subsystem::ListAndTableControls, u"table control select cell"),  // 257
    Routine(Subsystem::SpeechClient, u"reset voice profile"),  // 258
    Routine(Subsystem::SpeechClient, u"delete voice profile"),  // 259
    Routine(Subsystem::SpeechClient, u"get signal info"),  // 260
    Routine(Subsystem::SpeechClient, u"list trained words"),  // 261
    Routine(Subsystem::SpeechClient, u"RemoveProfileWordAction"),  // 262
    Routine(Subsystem::SpeechClient, u"speak"),  // 263
    Routine(Subsystem::SpeechClient, u"set speech voice"),  // 264
    Routine(Subsystem::SpeechClient, u"build spoken input grammar"),  // 265
    Routine(Subsystem::SpeechClient, u"set voice flag"),  // 266
    Routine(Subsystem::SystemServices, u"ZIP files"),  // 267
    Routine(Subsystem::SystemServices, u"unzip file"),  // 268
    Routine(Subsystem::SystemServices, u"list ZIP"),  // 269
    Routine(Subsystem::WebServices, u"web service call"),  // 270
    Routine(Subsystem::WebServices, u"XML find element"),  // 271
    Routine(Subsystem::WebServices, u"XML child names"),  // 272
    Routine(Subsystem::WebServices, u"XML root attribute"),  // 273
    Routine(Subsystem::WebServices, u"XML root text"),  // 274
    Routine(Subsystem::WebServices, u"XML root attribute names"),  // 275
    Routine(Subsystem::WebServices, u"XML root name"),  // 276
    Routine(Subsystem::WebServices, u"XML find element in a fragment"),  // 277
    Routine(Subsystem::WebServices, u"XML fragment element names"),  // 278
    Routine(Subsystem::WebServices, u"HTTP request"),  // 279
    Routine(Subsystem::Shell, u"switch language"),  // 280
    Routine(Subsystem::RfidActions, u"Baracoda init"),  // 281
    Routine(Subsystem::RfidActions, u"Baracoda uninit"),  // 282
    Routine(Subsystem::RfidActions, u"Baracoda inquiry"),  // 283
    Routine(Subsystem::RfidActions, u"Baracoda pair"),  // 284
    Routine(Subsystem::RfidActions, u"Baracoda unpair"),  // 285
    Routine(Subsystem::RfidActions, u"Baracoda is paired"),  // 286
    Routine(Subsystem::RfidActions, u"Baracoda connect"),  // 287
    Routine(Subsystem::RfidActions, u"Baracoda disconnect"),  // 288
    Routine(Subsystem::RfidActions, u"Baracoda is connected"),  // 289
    Routine(Subsystem::RfidActions, u"Baracoda acknowledge"),  // 290
    Routine(Subsystem::RfidActions, u"Baracoda read tag"),  // 291
    Routine(Subsystem::RfidActions, u"Baracoda write tag"),  // 292
    Routine(Subsystem::FormActions, u"get control property").WithExtra(ActionExtra::ControlId),  // 293
    Routine(Subsystem::SerialAndMessaging, u"phone operator"),  // 294
    Routine(Subsystem::SystemServices, u"device power"),  // 295
    Routine(Subsystem::Shell, u"RunConfigurationProgramAction").WithOutcome(ActionOutcome::ExitCancelBefore),  // 296
    Routine(Subsystem::SystemServices, u"set radio state"),  // 297
    Routine(Subsystem::SystemServices, u"list radios"),  // 298
    Routine(Subsystem::TableActions, u"close remote database"),  // 299
    Routine(Subsystem::Database, u"attach database"),  // 300
    Routine(Subsystem::Database, u"detach database"),  // 301
    Routine(Subsystem::SyncActions, u"StartRemoteControllerAction"),  // 302
    Routine(Subsystem::SyncActions, u"stop remote controller"),  // 303
    Routine(Subsystem::SyncActions, u"ping the server"),  // 304
    Routine(Subsystem::SyncActions, u"read the server's information"),  // 305
    Routine(Subsystem::Security, u"security operation"),  // 306
    Routine(Subsystem::Security, u"decrypt file"),  // 307
    Routine(Subsystem::FormActions, u"stylus click"),  // 308
    Routine(Subsystem::PrinterLanguages, u"DrawBarcodeAction"),  // 309
    Routine(Subsystem::SystemServices, u"system info"),  // 310
    Routine(Subsystem::Navigation, u"contact query"),  // 311
    Routine(Subsystem::Navigation, u"contact get"),  // 312
    Routine(Subsystem::Navigation, u"contact save"),  // 313
    Routine(Subsystem::Navigation, u"contact delete"),  // 314
    Routine(Subsystem::Navigation, u"contact create"),  // 315
    Routine(Subsystem::SpeechClient, u"AnalyseVoiceSignalAction"),  // 316
    Routine(Subsystem::Database, u"QVX wait for request"),  // 317
    Routine(Subsystem::Database, u"QVX answer request"),  // 318
    Routine(Subsystem::Database, u"QVX send request"),  // 319
    Routine(Subsystem::Database, u"QVX receive answer"),  // 320
    Routine(Subsystem::RfidActions, u"RFID18K6CReader open"),  // 321
    Routine(Subsystem::RfidActions, u"RFID18K6CReader close"),  // 322
    Routine(Subsystem::RfidActions, u"RFID18K6CReader tag"),  // 323
    Routine(Subsystem::RfidActions, u"RFID18K6CReader select"),  // 324
    Routine(Subsystem::RfidActions, u"RFID18K6CReader write"),  // 325
    Routine(Subsystem::RfidActions, u"SkyeTek open"),  // 326
    Routine(Subsystem::RfidActions, u"SkyeTek get power"),  // 327
    Routine(Subsystem::RfidActions, u"SkyeTek set power"),  // 328
    Routine(Subsystem::FormActions, u"resize image"),  // 329
    Routine(Subsystem::SyncActions, u"read sync profile field"),  // 330
    Routine(Subsystem::TableActions, u"DatabaseProfilePropertyAction"),  // 331
    Routine(Subsystem::PrintEngine, u"PrinterProfileAction"),  // 332
    Routine(Subsystem::Security, u"digest"),  // 333
    Routine(Subsystem::FormActions, u"draw line"),  // 334
    Routine(Subsystem::FormActions, u"display settings"),  // 335
    Routine(Subsystem::SpeechClient, u"StartAudioRecordingAction"),  // 336
    Routine(Subsystem::SpeechClient, u"StopAudioRecordingAction"),  // 337
    Routine(Subsystem::RfidActions, u"Nordic ID open"),  // 338
    Routine(Subsystem::RfidActions, u"Nordic ID close"),  // 339
    Routine(Subsystem::RfidActions, u"Nordic ID get property"),  // 340
    Routine(Subsystem::RfidActions, u"Nordic ID set property"),  // 341
    Routine(Subsystem::RfidActions, u"Nordic ID command"),  // 342
    Routine(Subsystem::RfidActions, u"Nordic ID set tag type"),  // 343
    Routine(Subsystem::RfidActions, u"Nordic ID read tags"),  // 344
    Routine(Subsystem::RfidActions, u"Nordic ID select tag"),  // 345
    Routine(Subsystem::RfidActions, u"Nordic ID read tag"),  // 346
    Routine(Subsystem::RfidActions, u"Nordic ID write tag"),  // 347
    Routine(Subsystem::NetworkClients, u"POP3 list"),  // 348
    Routine(Subsystem::NetworkClients, u"POP3 header"),  // 349
    Routine(Subsystem::Navigation, u"satellite navigator start"),  // 350
    Routine(Subsystem::Navigation, u"satellite navigator exit"),  // 351
    Routine(Subsystem::Navigation, u"satellite navigator connect"),  // 352
    Routine(Subsystem::Navigation, u"satellite navigator close"),  // 353
    Routine(Subsystem::Navigation, u"satellite navigator show"),  // 354
    Routine(Subsystem::Navigation, u"satellite navigator hide"),  // 355
    Routine(Subsystem::Navigation, u"satellite navigator set destination"),  // 356
    Routine(Subsystem::Navigation, u"satellite navigator set location"),  // 357
    Routine(Subsystem::ScannerActions, u"CipherLabSelectReader").WithConstant(1),  // 358
    Routine(Subsystem::ScannerActions, u"SelectActiveReader").WithConstant(1),  // 359
    Routine(Subsystem::ScannerActions, u"CipherLab reader type"),  // 360
    Routine(Subsystem::ScannerActions, u"CipherLab reset reader").WithConstant(1),  // 361
    Routine(Subsystem::ScannerActions, u"CipherLabReadBarcode").WithConstant(0),  // 362
    Routine(Subsystem::ScannerActions, u"CipherLabPreferences"),  // 363
    NoRoutine(),  // 364
    Routine(Subsystem::ScannerActions, u"CipherLabSymbologySettings"),  // 365
    Routine(Subsystem::Navigation, u"satellite navigator get position"),  // 366
    Routine(Subsystem::Navigation, u"satellite navigator command"),  // 367
    ControlFlow(u"IF ERROR"),  // 368
    ControlFlow(u"END IF (IF ERROR)"),  // 369
    Routine(Subsystem::ListAndTableControls, u"table control set color"),  // 370
    Routine(Subsystem::FormActions, u"assign value").WithExtra(ActionExtra::ControlId),  // 371
    Routine(Subsystem::SystemServices, u"set thread priority"),  // 372
    Routine(Subsystem::ListAndTableControls, u"table control get color"),  // 373
    Routine(Subsystem::ScannerActions, u"ScnApiFindDevicesAction"),  // 374
    Routine(Subsystem::ScannerActions, u"ScnApiOpenAction"),  // 375
    Routine(Subsystem::ScannerActions, u"ScnApiCloseAction"),  // 376
    Routine(Subsystem::ScannerActions, u"ScnApiStartScanAction"),  // 377
    Routine(Subsystem::ScannerActions, u"ScnApiCancelScanAction"),  // 378
    Routine(Subsystem::ScannerActions, u"ScnApiReadBarcodeAction"),  // 379
    Routine(Subsystem::ScannerActions, u"ScnApiSetSymbologiesAction"),  // 380
    Routine(Subsystem::ScannerActions, u"ScnApiGetSymbologiesAction"),  // 381
    Routine(Subsystem::ScannerActions, u"PsionOpenAction").WithConstant(0),  // 382
    Routine(Subsystem::ScannerActions, u"PsionCloseAction"),  // 383
    Routine(Subsystem::ScannerActions, u"PsionStartScanAction"),  // 384
    Routine(Subsystem::ScannerActions, u"PsionCancelScanAction"),  // 385
    Routine(Subsystem::ScannerActions, u"PsionReadBarcodeAction"),  // 386
    Routine(Subsystem::ScannerActions, u"PsionSetPropertyAction"),  // 387
    Routine(Subsystem::ScannerActions, u"PsionGetPropertyAction"),  // 388
    Routine(Subsystem::ScannerActions, u"IntermecEnumDevicesAction"),  // 389
    Routine(Subsystem::ScannerActions, u"IntermecOpenAction"),  // 390
    Routine(Subsystem::ScannerActions, u"IntermecCloseAction"),  // 391
    Routine(Subsystem::ScannerActions, u"IntermecStartScanAction"),  // 392
    Routine(Subsystem::ScannerActions, u"IntermecCancelScanAction"),  // 393
    Routine(Subsystem::ScannerActions, u"IntermecReadBarcodeAction"),  // 394
    Routine(Subsystem::ScannerActions, u"IntermecSetSymbologiesAction"),  // 395
    Routine(Subsystem::ScannerActions, u"IntermecGetSymbologiesAction"),  // 396
    Routine(Subsystem::ScannerActions, u"IntermecSendConfigurationAction"),  // 397
    Routine(Subsystem::ScannerActions, u"IntermecGetConfigurationAction"),  // 398
    Routine(Subsystem::ScannerActions, u"scanner aux"),  // 399
    Routine(Subsystem::SystemServices, u"shell command"),  // 400
    Routine(Subsystem::SyncActions, u"server shell command"),  // 401
    Routine(Subsystem::FormActions, u"read control name").WithExtra(ActionExtra::ControlId),  // 402
    Routine(Subsystem::FormActions, u"rename control").WithExtra(ActionExtra::ControlId),  // 403
    Routine(Subsystem::SyncActions, u"server list request"),  // 404
    Routine(Subsystem::SyncActions, u"server record read"),  // 405
    Routine(Subsystem::SyncActions, u"server record write"),  // 406
    Routine(Subsystem::SyncActions, u"server check request"),  // 407
    Routine(Subsystem::ScannerActions, u"Gs1BuildDataAction"),  // 408
    Routine(Subsystem::ScannerActions, u"ConnectScannerAction"),  // 409
    Routine(Subsystem::ScannerActions, u"CloseScannerAction"),  // 410
    Routine(Subsystem::ScannerActions, u"StartScanAction"),  // 411
    Routine(Subsystem::ScannerActions, u"CancelScanAction"),  // 412
    Routine(Subsystem::ScannerActions, u"ReadBarcodeAction"),  // 413
    Routine(Subsystem::ScannerActions, u"SetSymbologiesAction"),  // 414
    Routine(Subsystem::ScannerActions, u"GetSymbologiesAction"),  // 415
    Routine(Subsystem::NetworkClients, u"wireless signal"),  // 416
    Routine(Subsystem::ScannerActions, u"UnitechOpenAction"),  // 417
    Routine(Subsystem::ScannerActions, u"UnitechCloseAction"),  // 418
    Routine(Subsystem::ScannerActions, u"UnitechStartScanAction"),  // 419
    Routine(Subsystem::ScannerActions, u"UnitechCancelScanAction"),  // 420
    Routine(Subsystem::ScannerActions, u"UnitechReadBarcodeAction"),  // 421
    Routine(Subsystem::ScannerActions, u"DecoderOpenAction"),  // 422
    Routine(Subsystem::ScannerActions, u"DecoderCloseAction"),  // 423
    Routine(Subsystem::ScannerActions, u"DecoderStartScanAction"),  // 424
    Routine(Subsystem::ScannerActions, u"DecoderCancelScanAction"),  // 425
    Routine(Subsystem::ScannerActions, u"DecoderReadBarcodeAction"),  // 426
    Routine(Subsystem::ScannerActions, u"DecoderSetSymbologiesAction"),  // 427
    Routine(Subsystem::ScannerActions, u"DecoderGetSymbologiesAction"),  // 428
    Routine(Subsystem::SyncActions, u"print through the server"),  // 429
    Routine(Subsystem::NetworkClients, u"ReadNetworkAdaptersAction"),  // 430
    Routine(Subsystem::TableActions, u"LookupTableRecordAction"),  // 431
    Routine(Subsystem::FormActions, u"stop control fill"),  // 432
    Routine(Subsystem::WebServices, u"XML export by structure"),  // 433
    Routine(Subsystem::WebServices, u"XML import by structure"),  // 434
    Routine(Subsystem::Shell, u"default language"),  // 435
    Routine(Subsystem::Navigation, u"task query"),  // 436
    Routine(Subsystem::Navigation, u"task get"),  // 437
    Routine(Subsystem::Navigation, u"task save"),  // 438
    Routine(Subsystem::Navigation, u"task delete"),  // 439
    Routine(Subsystem::Navigation, u"task create"),  // 440
    Routine(Subsystem::Navigation, u"satellite navigator suspend"),  // 441
    Routine(Subsystem::Navigation, u"satellite navigator resume"),  // 442
    Routine(Subsystem::Navigation, u"satellite navigator stop"),  // 443
    Routine(Subsystem::SystemServices, u"read text file"),  // 444
    Routine(Subsystem::SystemServices, u"write text file"),  // 445
    Routine(Subsystem::ScannerActions, u"CipherLabSelectReader").WithConstant(2),  // 446
    Routine(Subsystem::ScannerActions, u"SelectActiveReader").WithConstant(2),  // 447
    Routine(Subsystem::ScannerActions, u"CipherLab reset reader").WithConstant(2),  // 448
    Routine(Subsystem::RfidActions, u"CipherLab read RFID"),  // 449
    Routine(Subsystem::RfidActions, u"CipherLab read RFID block"),  // 450
    Routine(Subsystem::RfidActions, u"CipherLab write RFID"),  // 451
    Routine(Subsystem::RfidActions, u"CAEN connect"),  // 452
    Routine(Subsystem::RfidActions, u"CAEN disconnect"),  // 453
    Routine(Subsystem::RfidActions, u"CAEN inventory"),  // 454
    Routine(Subsystem::RfidActions, u"CAEN read tag"),  // 455
    Routine(Subsystem::RfidActions, u"CAEN write tag"),  // 456
    Routine(Subsystem::RfidActions, u"CAEN get property"),  // 457
    Routine(Subsystem::RfidActions, u"CAEN set property"),  // 458
    Routine(Subsystem::RfidActions, u"CAEN lock tag"),  // 459
    Routine(Subsystem::RfidActions, u"CAEN kill tag"),  // 460
    Routine(Subsystem::RfidActions, u"CAEN access"),  // 461
    Routine(Subsystem::RfidActions, u"Psion RFID connect"),  // 462
    Routine(Subsystem::RfidActions, u"Psion RFID disconnect"),  // 463
    Routine(Subsystem::RfidActions, u"Psion RFID tag list"),  // 464
    Routine(Subsystem::RfidActions, u"Psion RFID read"),  // 465
    Routine(Subsystem::RfidActions, u"Psion RFID write"),  // 466
    Routine(Subsystem::RfidActions, u"Psion RFID configure tag"),  // 467
    Routine(Subsystem::FormActions, u"route received files"),  // 468
    Routine(Subsystem::ListAndTableControls, u"read table column width"),  // 469
    Routine(Subsystem::ScannerActions, u"CipherLab set active device"),  // 470
    Routine(Subsystem::ScannerActions, u"CipherLab device"),  // 471
    Routine(Subsystem::ScannerActions, u"DecodeApiOpenAction"),  // 472
    Routine(Subsystem::ScannerActions, u"DecodeApiCloseAction"),  // 473
    Routine(Subsystem::ScannerActions, u"DecodeApiStartScanAction"),  // 474
    Routine(Subsystem::ScannerActions, u"DecodeApiCancelScanAction"),  // 475
    Routine(Subsystem::ScannerActions, u"DecodeApiReadBarcodeAction"),  // 476
    Routine(Subsystem::ScannerActions, u"DecodeApiSetSymbologiesAction"),  // 477
    Routine(Subsystem::ScannerActions, u"DecodeApiGetSymbologiesAction"),  // 478
    Routine(Subsystem::Shell, u"read project parameter"),  // 479
    Routine(Subsystem::Shell, u"set project parameter"),  // 480
    Routine(Subsystem::RfidActions, u"Psion RFID tag info"),  // 481
    Routine(Subsystem::RfidActions, u"RFID API3 connect"),  // 482
    Routine(Subsystem::RfidActions, u"RFID API3 disconnect"),  // 483
    Routine(Subsystem::RfidActions, u"RFID API3 inventory"),  // 484
    Routine(Subsystem::RfidActions, u"RFID API3 read tag"),  // 485
    Routine(Subsystem::RfidActions, u"RFID API3 write tag"),  // 486
    Routine(Subsystem::RfidActions, u"RFID API3 lock tag"),  // 487
    Routine(Subsystem::RfidActions, u"RFID API3 kill tag"),  // 488
    Routine(Subsystem::RfidActions, u"RFID API3 access"),  // 489
    Routine(Subsystem::TableActions, u"RestoreDatabaseAction"),  // 490
    Routine(Subsystem::FormRuntime, u"ReturnFromActionSetAction").WithOutcome(ActionOutcome::ExitAfter).WithExtra(ActionExtra::ReturnValues),  // 491
    Routine(Subsystem::RfidActions, u"RFID API3 capabilities"),  // 492
    Routine(Subsystem::RfidActions, u"RFID API3 antenna"),  // 493
    Routine(Subsystem::ScannerActions, u"M3OpenAction"),  // 494
    Routine(Subsystem::ScannerActions, u"M3CloseAction"),  // 495
    Routine(Subsystem::ScannerActions, u"M3StartScanAction"),  // 496
    Routine(Subsystem::ScannerActions, u"M3CancelScanAction"),  // 497
    Routine(Subsystem::ScannerActions, u"M3ReadBarcodeAction"),  // 498
    Routine(Subsystem::ScannerActions, u"M3SetSymbologiesAction"),  // 499
    Routine(Subsystem::ScannerActions, u"M3GetSymbologiesAction"),  // 500
    Routine(Subsystem::RfidActions, u"Psion RFID command"),  // 501
    Routine(Subsystem::ScannerActions, u"BbAppOpenAction"),  // 502
    Routine(Subsystem::ScannerActions, u"BbAppCloseAction"),  // 503
    Routine(Subsystem::ScannerActions, u"BbAppStartScanAction"),  // 504
    Routine(Subsystem::ScannerActions, u"BbAppCancelScanAction"),  // 505
    Routine(Subsystem::ScannerActions, u"BbAppReadBarcodeAction"),  // 506
    Routine(Subsystem::ScannerActions, u"BbAppSetSymbologiesAction"),  // 507
    Routine(Subsystem::ScannerActions, u"BbAppGetSymbologiesAction"),  // 508
    Routine(Subsystem::RfidActions, u"RFID API3 configure"),  // 509
    Routine(Subsystem::RfidActions, u"RFID API3 stop inventory"),  // 510
    Routine(Subsystem::RfidActions, u"NUR init"),  // 511
    Routine(Subsystem::RfidActions, u"NUR close"),  // 512
    Routine(Subsystem::RfidActions, u"NUR inventory state"),  // 513
    Routine(Subsystem::RfidActions, u"NUR fetch tags"),  // 514
    Routine(Subsystem::RfidActions, u"NUR clear tags"),  // 515
    Routine(Subsystem::RfidActions, u"NUR read"),  // 516
    Routine(Subsystem::RfidActions, u"NUR write"),  // 517
    Routine(Subsystem::RfidActions, u"NUR lock"),  // 518
    Routine(Subsystem::RfidActions, u"NUR kill"),  // 519
    Routine(Subsystem::RfidActions, u"NUR access"),  // 520
    Routine(Subsystem::RfidActions, u"NUR stop inventory"),  // 521
    Routine(Subsystem::RfidActions, u"NUR settings"),  // 522
    Routine(Subsystem::ScannerActions, u"BhtOpenAction"),  // 523
    Routine(Subsystem::ScannerActions, u"BhtCloseAction"),  // 524
    Routine(Subsystem::ScannerActions, u"BhtStartScanAction"),  // 525
    Routine(Subsystem::ScannerActions, u"BhtCancelScanAction"),  // 526
    Routine(Subsystem::ScannerActions, u"BhtReadBarcodeAction"),  // 527
    Routine(Subsystem::ScannerActions, u"BhtSetSymbologiesAction"),  // 528
    Routine(Subsystem::ScannerActions, u"BhtGetSymbologiesAction"),  // 529
    DoesNothing(),  // 530
    Routine(Subsystem::FormActions, u"get control text"),  // 531
    Routine(Subsystem::FormActions, u"save chart"),  // 532
    Routine(Subsystem::WebServices, u"JSON get item"),  // 533
    Routine(Subsystem::WebServices, u"JSON array size"),  // 534
    Routine(Subsystem::WebServices, u"JSON array element"),  // 535
    Routine(Subsystem::WebServices, u"JSON object names"),  // 536
    Routine(Subsystem::ListAndTableControls, u"show or move table column"),  // 537
    Routine(Subsystem::ListAndTableControls, u"insert looper line"),  // 538
    Routine(Subsystem::ListAndTableControls, u"delete looper line"),  // 539
    Unavailable(u"1.2050"),  // 540
    Unavailable(u"1.2052"),  // 541
    Unavailable(u"1.2053"),  // 542
    Unavailable(u"1.2054"),  // 543
    Unavailable(u"1.2055"),  // 544
    DoesNothing(),  // 545
    NoRoutine(),  // 546
    NoRoutine(),  // 547
    Unavailable(u"1.2057"),  // 548
    Unavailable(u"1.2069"),  // 549
    Unavailable(u"1.2081"),  // 550
    Unavailable(u"1.2082"),  // 551
    Unavailable(u"1.2083"),  // 552
    Unavailable(u"1.2086"),  // 553
    Unavailable(u"1.2093"),  // 554
    Unavailable(u"1.2101"),  // 555
    Unavailable(u"1.2103"),  // 556
    Unavailable(u"1.2106"),  // 557
    Routine(Subsystem::SyncActions, u"ProjectUpdateCheckAction").WithOutcome(ActionOutcome::ExitCancelOnTrue),  // 558
    Routine(Subsystem::FormActions, u"control action"),  // 559
    Routine(Subsystem::ScannerActions, u"ScanApiOpenAction"),  // 560
    Routine(Subsystem::ScannerActions, u"ScanApiCloseAction"),  // 561
    Routine(Subsystem::ScannerActions, u"ScanApiStartScanAction"),  // 562
    Routine(Subsystem::ScannerActions, u"ScanApiStopScanAction"),  // 563
    Routine(Subsystem::ScannerActions, u"ScanApiReadBarcodeAction"),  // 564
    Routine(Subsystem::ScannerActions, u"ScanApiSetSymbologiesAction"),  // 565
    Routine(Subsystem::ScannerActions, u"ScanApiGetSymbologiesAction"),  // 566
    Routine(Subsystem::WebServices, u"JSON import by structure"),  // 567
    Routine(Subsystem::WebServices, u"JSON export by structure"),  // 568
    Unavailable(u"1.2169"),  // 569
    Unavailable(u"1.2170"),  // 570
    Unavailable(u"1.2172"),  // 571
    Unavailable(u"1.2173"),  // 572
    Unavailable(u"1.2171"),  // 573
    Unavailable(u"1.2173"),  // 574
    Unavailable(u"1.2173"),  // 575
    Unavailable(u"1.2173"),  // 576
    Routine(Subsystem::SerialAndMessaging, u"bluetooth discovery"),  // 577
    Routine(Subsystem::SerialAndMessaging, u"stop bluetooth discovery"),  // 578
    Routine(Subsystem::SerialAndMessaging, u"bluetooth connect"),  // 579
    Routine(Subsystem::SerialAndMessaging, u"bluetooth device list"),  // 580
    Routine(Subsystem::ScannerActions, u"PmDecodeOpenAction"),  // 581
    Routine(Subsystem::ScannerActions, u"PmDecodeCloseAction"),  // 582
    Routine(Subsystem::ScannerActions, u"PmDecodeStartScanAction"),  // 583
    Routine(Subsystem::ScannerActions, u"PmDecodeCancelScanAction"),  // 584
    Routine(Subsystem::ScannerActions, u"PmDecodeReadBarcodeAction"),  // 585
    Routine(Subsystem::ScannerActions, u"PmDecodeSetSymbologiesAction"),  // 586
    Routine(Subsystem::ScannerActions, u"PmDecodeGetSymbologiesAction"),  // 587
    Routine(Subsystem::ScannerActions, u"NdsiOpenAction"),  // 588
    Routine(Subsystem::ScannerActions, u"NdsiCloseAction"),  // 589
    Routine(Subsystem::ScannerActions, u"NdsiStartScanAction"),  // 590
    Routine(Subsystem::ScannerActions, u"NdsiCancelScanAction"),  // 591
    Routine(Subsystem::ScannerActions, u"NdsiReadBarcodeAction"),  // 592
    Routine(Subsystem::ScannerActions, u"NdsiSetSymbologiesAction"),  // 593
    Routine(Subsystem::ScannerActions, u"NdsiGetSymbologiesAction"),  // 594
    NoRoutine(),  // 595
    NoRoutine(),  // 596
    NoRoutine(),  // 597
    NoRoutine(),  // 598
    NoRoutine(),  // 599
    NoRoutine(),  // 600
    NoRoutine(),  // 601
    Routine(Subsystem::FormActions, u"FileDialogAction"),  // 602
    NoRoutine(),  // 603
    NoRoutine(),  // 604
    NoRoutine(),  // 605
    NoRoutine(),  // 606
    NoRoutine(),  // 607
    NoRoutine(),  // 608
    NoRoutine(),  // 609
    NoRoutine(),  // 610
    Routine(Subsystem::NetworkClients, u"compose mail"),  // 611
    NoRoutine(),  // 612
    Unavailable(u"1.2338"),  // 613
    Unavailable(u"1.2340"),  // 614
    NoRoutine(),  // 615
    Routine(Subsystem::ScannerActions, u"NordicIdScannerOpenAction"),  // 616
    Routine(Subsystem::ScannerActions, u"NordicIdScannerCloseAction"),  // 617
    Routine(Subsystem::ScannerActions, u"NordicIdScannerStartScanAction"),  // 618
    Routine(Subsystem::ScannerActions, u"NordicIdScannerCancelScanAction"),  // 619
    Routine(Subsystem::ScannerActions, u"NordicIdReadBarcodeAction"),  // 620
    Routine(Subsystem::ScannerActions, u"NordicIdScannerSetSymbologiesAction"),  // 621
    Routine(Subsystem::ScannerActions, u"NordicIdScannerGetSymbologiesAction"),  // 622
};

// The routine of each number is read on every action a list runs, so it is
// reached without a lock: registrations (at start, and in tests) publish a
// pointer to a routine that is never freed, so a routine stays valid while it
// runs even when another registration replaces it. A family registered again
// with the same functions keeps its routines.
using PlainRoutine = int (*)(ActionCallReader&);

struct Registry {
    std::mutex mutex;  // registrations
    std::vector<std::unique_ptr<const ActionRoutine>> kept;
    std::array<std::atomic<const ActionRoutine*>, kActionNumberCount + 1> routines{};
};

bool SameFunction(const ActionRoutine* kept, const ActionRoutine& routine) {
    if (!kept) return false;
    const PlainRoutine* a = kept->target<PlainRoutine>();
    const PlainRoutine* b = routine.target<PlainRoutine>();
    return a && b && *a == *b;
}

Registry& Routines() {
    static Registry registry;
    return registry;
}

// The same routines where they are plain functions, so a run calls them
// without the wrapper; null where a routine is not a plain function. Set
// before the wrapper's slot, cleared with it.
constinit std::array<std::atomic<PlainRoutine>, kActionNumberCount + 1> plainRoutines{};

// Indexed by subsystem number.
constexpr std::u16string_view kSubsystemNames[kSubsystemCount + 1] = {
    u"",
    u"Runtime foundation",
    u"Database access and configuration store",
    u"Application shell",
    u"Action interpreter and expression language",
    u"Form runtime",
    u"Controls: button, chart, check box, combo box, input",
    u"Controls: image, label, list, radio, draw, table, looper",
    u"Table and database actions",
    u"Form, control and screen actions",
    u"Print engine and page outputs",
    u"Printer command languages and barcode symbols",
    u"Barcode scanner drivers",
    u"Barcode scanner configuration and actions",
    u"RFID reader drivers",
    u"RFID reader actions",
    u"Network clients: mail, FTP, sockets",
    u"Serial ports, telephony, messaging and connections",
    u"Web services, HTTP, XML and JSON data exchange",
    u"Document security, fiscal submission and encryption",
    u"Server link",
    u"Synchronisation data transfer and project transfer",
    u"Synchronisation commands, dialogs and actions",
    u"Speech engine libraries",
    u"Speech client",
    u"System and device services and file actions",
    u"Navigation, GPS and personal information",
};

}  // namespace

std::u16string_view SubsystemName(Subsystem subsystem) {
    auto index = static_cast<std::size_t>(subsystem);
    return index < std::size(kSubsystemNames) ? kSubsystemNames[index] : std::u16string_view();
}

const ActionNumberInfo* FindActionNumber(int number) {
    if (number < 1 || number > kActionNumberCount) return nullptr;
    return &kActionNumbers[number - 1];
}

bool RegisterActionRoutine(int number, ActionRoutine routine) {
    const ActionNumberInfo* info = FindActionNumber(number);
    if (!info || info->actionClass != ActionClass::Routine || !routine) return false;
    Registry& registry = Routines();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::atomic<const ActionRoutine*>& slot = registry.routines[static_cast<std::size_t>(number)];
    if (SameFunction(slot.load(std::memory_order_relaxed), routine)) return true;
    const PlainRoutine* plain = routine.target<PlainRoutine>();
    plainRoutines[static_cast<std::size_t>(number)].store(plain ? *plain : nullptr, std::memory_order_release);
    registry.kept.push_back(std::make_unique<const ActionRoutine>(std::move(routine)));
    slot.store(registry.kept.back().get(), std::memory_order_release);
    return true;
}

void UnregisterActionRoutine(int number) {
    if (!FindActionNumber(number)) return;
    plainRoutines[static_cast<std::size_t>(number)].store(nullptr, std::memory_order_release);
    Routines().routines[static_cast<std::size_t>(number)].store(nullptr, std::memory_order_release);
}

bool IsActionRoutineRegistered(int number) { return FindRoutine(number) != nullptr; }

const ActionRoutine* FindRoutine(int number) {
    if (!FindActionNumber(number)) return nullptr;
    return Routines().routines[static_cast<std::size_t>(number)].load(std::memory_order_acquire);
}

const ActionNumberInfo* FindActionNumber(int number, PlainActionRoutine& plain) {
    if (number < 1 || number > kActionNumberCount) {
        plain = nullptr;
        return nullptr;
    }
    plain = plainRoutines[static_cast<std::size_t>(number)].load(std::memory_order_acquire);
    return &kActionNumbers[number - 1];
}

void SetRoutineNotBuilt(int number, const ActionCall& call) {
    const ActionNumberInfo* info = FindActionNumber(number);
    ActionError::Set(call.Error(), kActionNotAvailableCode,
                     u"Action " + IntText(number) + u" (" + Text(info ? info->name : std::u16string_view()) +
                         u") is not built in this client yet!",
                     Text(u"1.9000"), call.actionId);
}

ActionRoutine RoutineOf(int number) {
    const ActionRoutine* routine = FindRoutine(number);
    return routine ? *routine : ActionRoutine();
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
                subsystem = Text(SubsystemName(info.subsystem));
                state = Text(IsActionRoutineRegistered(n) ? u"yes" : u"no");
                break;
        }
        out += u"| " + IntText(n) + u" | " + name + u" | " + kind + u" | " + subsystem + u" | " +
               state + u" |\n";
    }
    return out;
}

}  // namespace wc
