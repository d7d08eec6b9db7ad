// The table of action numbers 1 to 622 (the numbering is part of the project
// format: the numbers are stored in MFACT rows), and the registry of the
// routines that subsystems have built.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "interpreter/action_rows.h"
#include "interpreter/actions.h"

namespace wc {

namespace {

// The kinds of rows.
constexpr ActionNumberInfo Row(ActionClass actionClass) {
    ActionNumberInfo info;
    info.actionClass = actionClass;
    return info;
}
constexpr ActionNumberInfo Routine(Subsystem subsystem) {
    ActionNumberInfo info = Row(ActionClass::Routine);
    info.subsystem = subsystem;
    return info;
}
constexpr ActionNumberInfo ControlFlow() { return Row(ActionClass::ControlFlow); }
constexpr ActionNumberInfo NoRoutine() { return Row(ActionClass::NoRoutine); }
constexpr ActionNumberInfo DoesNothing() { return Row(ActionClass::Empty); }
constexpr ActionNumberInfo Unavailable(std::u16string_view errorId) {
    ActionNumberInfo info = Row(ActionClass::Unavailable);
    info.errorId = errorId;
    return info;
}

// Indexed by action number minus 1.
constexpr ActionNumberInfo kActionNumbers[kActionNumberCount] = {
    Routine(Subsystem::FormRuntime).WithOutcome(ActionOutcome::PageResult),  // 1
    Routine(Subsystem::FormActions),  // 2
    Routine(Subsystem::SyncActions),  // 3
    Routine(Subsystem::PrintEngine),  // 4
    Routine(Subsystem::FormActions),  // 5
    Routine(Subsystem::TableActions),  // 6
    Routine(Subsystem::TableActions),  // 7
    Routine(Subsystem::TableActions),  // 8
    Routine(Subsystem::TableActions),  // 9
    Routine(Subsystem::TableActions),  // 10
    Routine(Subsystem::TableActions),  // 11
    Routine(Subsystem::TableActions),  // 12
    Routine(Subsystem::TableActions),  // 13
    Routine(Subsystem::FormActions),  // 14
    Routine(Subsystem::FormActions),  // 15
    Routine(Subsystem::FormRuntime).WithOutcome(ActionOutcome::ExitCancelBefore).WithConstant(5),  // 16
    Routine(Subsystem::Shell).WithOutcome(ActionOutcome::ExitCancelBefore),  // 17
    NoRoutine(),  // 18
    NoRoutine(),  // 19
    Routine(Subsystem::TableActions),  // 20
    Routine(Subsystem::FormRuntime),  // 21
    Routine(Subsystem::TableActions),  // 22
    Routine(Subsystem::FormRuntime).WithOutcome(ActionOutcome::ExitCancelBefore).WithConstant(1),  // 23
    Routine(Subsystem::FormRuntime),  // 24
    ControlFlow(),  // 25
    Routine(Subsystem::FormActions),  // 26
    Routine(Subsystem::FormActions),  // 27
    Routine(Subsystem::FormActions),  // 28
    Routine(Subsystem::FormActions),  // 29
    Routine(Subsystem::FormActions),  // 30
    ControlFlow(),  // 31
    ControlFlow(),  // 32
    Routine(Subsystem::FormActions).WithExtra(ActionExtra::ControlId),  // 33
    Routine(Subsystem::FormActions).WithExtra(ActionExtra::ControlId),  // 34
    Routine(Subsystem::FormActions),  // 35
    Routine(Subsystem::FormActions),  // 36
    NoRoutine(),  // 37
    ControlFlow(),  // 38
    Routine(Subsystem::ButtonAndInputControls),  // 39
    Routine(Subsystem::SystemServices),  // 40
    Routine(Subsystem::TableActions),  // 41
    Routine(Subsystem::FormActions),  // 42
    Routine(Subsystem::FormRuntime),  // 43
    Routine(Subsystem::TableActions),  // 44
    Routine(Subsystem::FormActions),  // 45
    Routine(Subsystem::FormActions).WithExtra(ActionExtra::ControlId),  // 46
    Routine(Subsystem::FormActions).WithOutcome(ActionOutcome::ExitCancelOnTrue).WithExtra(ActionExtra::ActionSetOfPage),  // 47
    Routine(Subsystem::SystemServices),  // 48
    Routine(Subsystem::SerialAndMessaging),  // 49
    Routine(Subsystem::SerialAndMessaging),  // 50
    Routine(Subsystem::SerialAndMessaging),  // 51
    Routine(Subsystem::SerialAndMessaging),  // 52
    Routine(Subsystem::SerialAndMessaging),  // 53
    Routine(Subsystem::SystemServices),  // 54
    Routine(Subsystem::SystemServices),  // 55
    Routine(Subsystem::SystemServices),  // 56
    Routine(Subsystem::SystemServices),  // 57
    Routine(Subsystem::ScannerActions),  // 58
    Routine(Subsystem::TableActions),  // 59
    Routine(Subsystem::FormActions),  // 60
    Routine(Subsystem::FormActions),  // 61
    Routine(Subsystem::RfidActions),  // 62
    Routine(Subsystem::RfidActions),  // 63
    Routine(Subsystem::RfidActions),  // 64
    Routine(Subsystem::RfidActions),  // 65
    Routine(Subsystem::RfidActions),  // 66
    Routine(Subsystem::RfidActions),  // 67
    Routine(Subsystem::RfidActions),  // 68
    Routine(Subsystem::RfidActions),  // 69
    ControlFlow(),  // 70
    ControlFlow(),  // 71
    ControlFlow(),  // 72
    ControlFlow(),  // 73
    ControlFlow(),  // 74
    ControlFlow(),  // 75
    ControlFlow(),  // 76
    Routine(Subsystem::SpeechClient).WithOutcome(ActionOutcome::ExitOnCancel).WithExtra(ActionExtra::CancelFlag),  // 77
    Routine(Subsystem::NetworkClients),  // 78
    Routine(Subsystem::NetworkClients),  // 79
    Routine(Subsystem::NetworkClients),  // 80
    Routine(Subsystem::NetworkClients),  // 81
    Routine(Subsystem::TableActions),  // 82
    Routine(Subsystem::SpeechClient),  // 83
    Routine(Subsystem::SpeechClient),  // 84
    Routine(Subsystem::SpeechClient),  // 85
    Routine(Subsystem::SpeechClient),  // 86
    Routine(Subsystem::SpeechClient),  // 87
    Routine(Subsystem::SystemServices),  // 88
    Routine(Subsystem::SpeechClient),  // 89
    Routine(Subsystem::SpeechClient),  // 90
    Routine(Subsystem::SpeechClient),  // 91
    Routine(Subsystem::SpeechClient),  // 92
    Routine(Subsystem::SpeechClient),  // 93
    Routine(Subsystem::FormActions),  // 94
    Routine(Subsystem::SpeechClient),  // 95
    Routine(Subsystem::FormActions),  // 96
    Routine(Subsystem::SerialAndMessaging),  // 97
    Routine(Subsystem::SerialAndMessaging),  // 98
    Routine(Subsystem::SystemServices),  // 99
    Routine(Subsystem::SystemServices),  // 100
    Routine(Subsystem::FormActions),  // 101
    Routine(Subsystem::SystemServices),  // 102
    Routine(Subsystem::ListAndTableControls),  // 103
    Routine(Subsystem::SystemServices),  // 104
    Routine(Subsystem::SpeechClient),  // 105
    Routine(Subsystem::SpeechClient),  // 106
    Routine(Subsystem::SpeechClient),  // 107
    Routine(Subsystem::NetworkClients),  // 108
    Routine(Subsystem::NetworkClients),  // 109
    Routine(Subsystem::NetworkClients),  // 110
    Routine(Subsystem::NetworkClients),  // 111
    Routine(Subsystem::NetworkClients),  // 112
    Routine(Subsystem::NetworkClients).WithConstant(0),  // 113
    Routine(Subsystem::NetworkClients),  // 114
    Routine(Subsystem::SystemServices),  // 115
    Routine(Subsystem::SystemServices),  // 116
    Routine(Subsystem::SystemServices),  // 117
    Routine(Subsystem::SyncActions),  // 118
    Routine(Subsystem::Navigation),  // 119
    Routine(Subsystem::Navigation),  // 120
    Routine(Subsystem::Navigation),  // 121
    Routine(Subsystem::Navigation),  // 122
    Routine(Subsystem::Navigation),  // 123
    Routine(Subsystem::SystemServices),  // 124
    Routine(Subsystem::SystemServices),  // 125
    Routine(Subsystem::SyncActions),  // 126
    Routine(Subsystem::FormActions),  // 127
    Routine(Subsystem::FormActions),  // 128
    Routine(Subsystem::SystemServices),  // 129
    Routine(Subsystem::NetworkClients),  // 130
    Routine(Subsystem::NetworkClients),  // 131
    Routine(Subsystem::NetworkClients),  // 132
    Routine(Subsystem::FormActions),  // 133
    Routine(Subsystem::Database),  // 134
    Routine(Subsystem::FormActions),  // 135
    Routine(Subsystem::TableActions),  // 136
    Routine(Subsystem::FormActions),  // 137
    Routine(Subsystem::SystemServices),  // 138
    Routine(Subsystem::RfidActions),  // 139
    Routine(Subsystem::RfidActions),  // 140
    Routine(Subsystem::RfidActions),  // 141
    Routine(Subsystem::RfidActions),  // 142
    Routine(Subsystem::RfidActions),  // 143
    Routine(Subsystem::RfidActions),  // 144
    Routine(Subsystem::RfidActions),  // 145
    Routine(Subsystem::RfidActions),  // 146
    Routine(Subsystem::RfidActions),  // 147
    Routine(Subsystem::RfidActions),  // 148
    Routine(Subsystem::RfidActions),  // 149
    Routine(Subsystem::RfidActions),  // 150
    Routine(Subsystem::RfidActions),  // 151
    Routine(Subsystem::RfidActions),  // 152
    Routine(Subsystem::RfidActions),  // 153
    Routine(Subsystem::RfidActions),  // 154
    DoesNothing(),  // 155
    DoesNothing(),  // 156
    DoesNothing(),  // 157
    Routine(Subsystem::FormActions),  // 158
    Routine(Subsystem::PrintEngine),  // 159
    NoRoutine(),  // 160
    Routine(Subsystem::NetworkClients),  // 161
    Routine(Subsystem::NetworkClients),  // 162
    Routine(Subsystem::NetworkClients),  // 163
    Routine(Subsystem::NetworkClients),  // 164
    Routine(Subsystem::NetworkClients),  // 165
    Routine(Subsystem::NetworkClients),  // 166
    Routine(Subsystem::NetworkClients),  // 167
    Routine(Subsystem::NetworkClients),  // 168
    Routine(Subsystem::NetworkClients),  // 169
    Routine(Subsystem::SerialAndMessaging),  // 170
    Routine(Subsystem::Navigation),  // 171
    Routine(Subsystem::Navigation),  // 172
    Routine(Subsystem::Navigation),  // 173
    Routine(Subsystem::Navigation),  // 174
    Routine(Subsystem::Navigation),  // 175
    Routine(Subsystem::Navigation),  // 176
    Routine(Subsystem::FormActions),  // 177
    Routine(Subsystem::FormActions),  // 178
    Routine(Subsystem::FormActions),  // 179
    Routine(Subsystem::FormActions),  // 180
    Routine(Subsystem::FormActions),  // 181
    Routine(Subsystem::FormActions),  // 182
    Routine(Subsystem::SyncActions),  // 183
    Routine(Subsystem::SerialAndMessaging),  // 184
    Routine(Subsystem::SerialAndMessaging),  // 185
    Routine(Subsystem::SerialAndMessaging),  // 186
    Routine(Subsystem::FormActions),  // 187
    Routine(Subsystem::FormActions),  // 188
    Routine(Subsystem::SyncActions),  // 189
    Routine(Subsystem::RfidActions),  // 190
    Routine(Subsystem::RfidActions),  // 191
    Routine(Subsystem::RfidActions),  // 192
    Routine(Subsystem::RfidActions),  // 193
    Routine(Subsystem::RfidActions),  // 194
    Routine(Subsystem::RfidActions),  // 195
    Routine(Subsystem::RfidActions),  // 196
    Routine(Subsystem::RfidActions),  // 197
    Routine(Subsystem::RfidActions),  // 198
    Routine(Subsystem::SystemServices),  // 199
    Routine(Subsystem::SystemServices),  // 200
    Routine(Subsystem::SerialAndMessaging),  // 201
    Routine(Subsystem::SerialAndMessaging),  // 202
    Routine(Subsystem::SerialAndMessaging),  // 203
    Routine(Subsystem::SerialAndMessaging),  // 204
    Routine(Subsystem::SerialAndMessaging),  // 205
    Routine(Subsystem::SerialAndMessaging),  // 206
    Routine(Subsystem::SerialAndMessaging),  // 207
    Routine(Subsystem::SpeechClient),  // 208
    Routine(Subsystem::SystemServices),  // 209
    Routine(Subsystem::NetworkClients),  // 210
    Routine(Subsystem::TableActions),  // 211
    Routine(Subsystem::TableActions),  // 212
    Routine(Subsystem::TableActions),  // 213
    Routine(Subsystem::ListAndTableControls),  // 214
    Routine(Subsystem::FormActions),  // 215
    Routine(Subsystem::ListAndTableControls),  // 216
    Routine(Subsystem::ListAndTableControls),  // 217
    Routine(Subsystem::ListAndTableControls),  // 218
    Routine(Subsystem::ListAndTableControls),  // 219
    Routine(Subsystem::SyncActions),  // 220
    Routine(Subsystem::SyncActions),  // 221
    Routine(Subsystem::Database),  // 222
    Routine(Subsystem::Shell),  // 223
    Routine(Subsystem::FormActions),  // 224
    Routine(Subsystem::FormActions),  // 225
    Routine(Subsystem::FormActions).WithOutcome(ActionOutcome::ExitCancelOnTrue).WithExtra(ActionExtra::ActionSetOfProject),  // 226
    NoRoutine(),  // 227
    Routine(Subsystem::SystemServices),  // 228
    Routine(Subsystem::SystemServices),  // 229
    Routine(Subsystem::SystemServices),  // 230
    Routine(Subsystem::TableActions),  // 231
    Routine(Subsystem::ListAndTableControls),  // 232
    Routine(Subsystem::FormActions),  // 233
    Routine(Subsystem::FormActions),  // 234
    ControlFlow(),  // 235
    Routine(Subsystem::SystemServices),  // 236
    Routine(Subsystem::ListAndTableControls),  // 237
    Routine(Subsystem::SystemServices),  // 238
    Routine(Subsystem::SystemServices),  // 239
    Routine(Subsystem::SyncActions),  // 240
    Routine(Subsystem::SystemServices),  // 241
    Routine(Subsystem::SystemServices),  // 242
    Routine(Subsystem::SyncActions),  // 243
    Routine(Subsystem::SyncActions),  // 244
    Routine(Subsystem::WebServices),  // 245
    Routine(Subsystem::WebServices),  // 246
    Routine(Subsystem::FormActions),  // 247
    Routine(Subsystem::SystemServices),  // 248
    Routine(Subsystem::SystemServices),  // 249
    Routine(Subsystem::SystemServices),  // 250
    Routine(Subsystem::FormActions),  // 251
    Routine(Subsystem::FormActions),  // 252
    Routine(Subsystem::FormRuntime).WithOutcome(ActionOutcome::ExitCancelBefore),  // 253
    Routine(Subsystem::FormActions),  // 254
    Routine(Subsystem::FormActions).WithConstant(0),  // 255
    Routine(Subsystem::SpeechClient),  // 256
    Routine(Subsystem::ListAndTableControls),  // 257
    Routine(Subsystem::SpeechClient),  // 258
    Routine(Subsystem::SpeechClient),  // 259
    Routine(Subsystem::SpeechClient),  // 260
    Routine(Subsystem::SpeechClient),  // 261
    Routine(Subsystem::SpeechClient),  // 262
    Routine(Subsystem::SpeechClient),  // 263
    Routine(Subsystem::SpeechClient),  // 264
    Routine(Subsystem::SpeechClient),  // 265
    Routine(Subsystem::SpeechClient),  // 266
    Routine(Subsystem::SystemServices),  // 267
    Routine(Subsystem::SystemServices),  // 268
    Routine(Subsystem::SystemServices),  // 269
    Routine(Subsystem::WebServices),  // 270
    Routine(Subsystem::WebServices),  // 271
    Routine(Subsystem::WebServices),  // 272
    Routine(Subsystem::WebServices),  // 273
    Routine(Subsystem::WebServices),  // 274
    Routine(Subsystem::WebServices),  // 275
    Routine(Subsystem::WebServices),  // 276
    Routine(Subsystem::WebServices),  // 277
    Routine(Subsystem::WebServices),  // 278
    Routine(Subsystem::WebServices),  // 279
    Routine(Subsystem::Shell),  // 280
    Routine(Subsystem::RfidActions),  // 281
    Routine(Subsystem::RfidActions),  // 282
    Routine(Subsystem::RfidActions),  // 283
    Routine(Subsystem::RfidActions),  // 284
    Routine(Subsystem::RfidActions),  // 285
    Routine(Subsystem::RfidActions),  // 286
    Routine(Subsystem::RfidActions),  // 287
    Routine(Subsystem::RfidActions),  // 288
    Routine(Subsystem::RfidActions),  // 289
    Routine(Subsystem::RfidActions),  // 290
    Routine(Subsystem::RfidActions),  // 291
    Routine(Subsystem::RfidActions),  // 292
    Routine(Subsystem::FormActions).WithExtra(ActionExtra::ControlId),  // 293
    Routine(Subsystem::SerialAndMessaging),  // 294
    Routine(Subsystem::SystemServices),  // 295
    Routine(Subsystem::Shell).WithOutcome(ActionOutcome::ExitCancelBefore),  // 296
    Routine(Subsystem::SystemServices),  // 297
    Routine(Subsystem::SystemServices),  // 298
    Routine(Subsystem::TableActions),  // 299
    Routine(Subsystem::Database),  // 300
    Routine(Subsystem::Database),  // 301
    Routine(Subsystem::SyncActions),  // 302
    Routine(Subsystem::SyncActions),  // 303
    Routine(Subsystem::SyncActions),  // 304
    Routine(Subsystem::SyncActions),  // 305
    Routine(Subsystem::Security),  // 306
    Routine(Subsystem::Security),  // 307
    Routine(Subsystem::FormActions),  // 308
    Routine(Subsystem::PrinterLanguages),  // 309
    Routine(Subsystem::SystemServices),  // 310
    Routine(Subsystem::Navigation),  // 311
    Routine(Subsystem::Navigation),  // 312
    Routine(Subsystem::Navigation),  // 313
    Routine(Subsystem::Navigation),  // 314
    Routine(Subsystem::Navigation),  // 315
    Routine(Subsystem::SpeechClient),  // 316
    Routine(Subsystem::Database),  // 317
    Routine(Subsystem::Database),  // 318
    Routine(Subsystem::Database),  // 319
    Routine(Subsystem::Database),  // 320
    Routine(Subsystem::RfidActions),  // 321
    Routine(Subsystem::RfidActions),  // 322
    Routine(Subsystem::RfidActions),  // 323
    Routine(Subsystem::RfidActions),  // 324
    Routine(Subsystem::RfidActions),  // 325
    Routine(Subsystem::RfidActions),  // 326
    Routine(Subsystem::RfidActions),  // 327
    Routine(Subsystem::RfidActions),  // 328
    Routine(Subsystem::FormActions),  // 329
    Routine(Subsystem::SyncActions),  // 330
    Routine(Subsystem::TableActions),  // 331
    Routine(Subsystem::PrintEngine),  // 332
    Routine(Subsystem::Security),  // 333
    Routine(Subsystem::FormActions),  // 334
    Routine(Subsystem::FormActions),  // 335
    Routine(Subsystem::SpeechClient),  // 336
    Routine(Subsystem::SpeechClient),  // 337
    Routine(Subsystem::RfidActions),  // 338
    Routine(Subsystem::RfidActions),  // 339
    Routine(Subsystem::RfidActions),  // 340
    Routine(Subsystem::RfidActions),  // 341
    Routine(Subsystem::RfidActions),  // 342
    Routine(Subsystem::RfidActions),  // 343
    Routine(Subsystem::RfidActions),  // 344
    Routine(Subsystem::RfidActions),  // 345
    Routine(Subsystem::RfidActions),  // 346
    Routine(Subsystem::RfidActions),  // 347
    Routine(Subsystem::NetworkClients),  // 348
    Routine(Subsystem::NetworkClients),  // 349
    Routine(Subsystem::Navigation),  // 350
    Routine(Subsystem::Navigation),  // 351
    Routine(Subsystem::Navigation),  // 352
    Routine(Subsystem::Navigation),  // 353
    Routine(Subsystem::Navigation),  // 354
    Routine(Subsystem::Navigation),  // 355
    Routine(Subsystem::Navigation),  // 356
    Routine(Subsystem::Navigation),  // 357
    Routine(Subsystem::ScannerActions).WithConstant(1),  // 358
    Routine(Subsystem::ScannerActions).WithConstant(1),  // 359
    Routine(Subsystem::ScannerActions),  // 360
    Routine(Subsystem::ScannerActions).WithConstant(1),  // 361
    Routine(Subsystem::ScannerActions).WithConstant(0),  // 362
    Routine(Subsystem::ScannerActions),  // 363
    NoRoutine(),  // 364
    Routine(Subsystem::ScannerActions),  // 365
    Routine(Subsystem::Navigation),  // 366
    Routine(Subsystem::Navigation),  // 367
    ControlFlow(),  // 368
    ControlFlow(),  // 369
    Routine(Subsystem::ListAndTableControls),  // 370
    Routine(Subsystem::FormActions).WithExtra(ActionExtra::ControlId),  // 371
    Routine(Subsystem::SystemServices),  // 372
    Routine(Subsystem::ListAndTableControls),  // 373
    Routine(Subsystem::ScannerActions),  // 374
    Routine(Subsystem::ScannerActions),  // 375
    Routine(Subsystem::ScannerActions),  // 376
    Routine(Subsystem::ScannerActions),  // 377
    Routine(Subsystem::ScannerActions),  // 378
    Routine(Subsystem::ScannerActions),  // 379
    Routine(Subsystem::ScannerActions),  // 380
    Routine(Subsystem::ScannerActions),  // 381
    Routine(Subsystem::ScannerActions).WithConstant(0),  // 382
    Routine(Subsystem::ScannerActions),  // 383
    Routine(Subsystem::ScannerActions),  // 384
    Routine(Subsystem::ScannerActions),  // 385
    Routine(Subsystem::ScannerActions),  // 386
    Routine(Subsystem::ScannerActions),  // 387
    Routine(Subsystem::ScannerActions),  // 388
    Routine(Subsystem::ScannerActions),  // 389
    Routine(Subsystem::ScannerActions),  // 390
    Routine(Subsystem::ScannerActions),  // 391
    Routine(Subsystem::ScannerActions),  // 392
    Routine(Subsystem::ScannerActions),  // 393
    Routine(Subsystem::ScannerActions),  // 394
    Routine(Subsystem::ScannerActions),  // 395
    Routine(Subsystem::ScannerActions),  // 396
    Routine(Subsystem::ScannerActions),  // 397
    Routine(Subsystem::ScannerActions),  // 398
    Routine(Subsystem::ScannerActions),  // 399
    Routine(Subsystem::SystemServices),  // 400
    Routine(Subsystem::SyncActions),  // 401
    Routine(Subsystem::FormActions).WithExtra(ActionExtra::ControlId),  // 402
    Routine(Subsystem::FormActions).WithExtra(ActionExtra::ControlId),  // 403
    Routine(Subsystem::SyncActions),  // 404
    Routine(Subsystem::SyncActions),  // 405
    Routine(Subsystem::SyncActions),  // 406
    Routine(Subsystem::SyncActions),  // 407
    Routine(Subsystem::ScannerActions),  // 408
    Routine(Subsystem::ScannerActions),  // 409
    Routine(Subsystem::ScannerActions),  // 410
    Routine(Subsystem::ScannerActions),  // 411
    Routine(Subsystem::ScannerActions),  // 412
    Routine(Subsystem::ScannerActions),  // 413
    Routine(Subsystem::ScannerActions),  // 414
    Routine(Subsystem::ScannerActions),  // 415
    Routine(Subsystem::NetworkClients),  // 416
    Routine(Subsystem::ScannerActions),  // 417
    Routine(Subsystem::ScannerActions),  // 418
    Routine(Subsystem::ScannerActions),  // 419
    Routine(Subsystem::ScannerActions),  // 420
    Routine(Subsystem::ScannerActions),  // 421
    Routine(Subsystem::ScannerActions),  // 422
    Routine(Subsystem::ScannerActions),  // 423
    Routine(Subsystem::ScannerActions),  // 424
    Routine(Subsystem::ScannerActions),  // 425
    Routine(Subsystem::ScannerActions),  // 426
    Routine(Subsystem::ScannerActions),  // 427
    Routine(Subsystem::ScannerActions),  // 428
    Routine(Subsystem::SyncActions),  // 429
    Routine(Subsystem::NetworkClients),  // 430
    Routine(Subsystem::TableActions),  // 431
    Routine(Subsystem::FormActions),  // 432
    Routine(Subsystem::WebServices),  // 433
    Routine(Subsystem::WebServices),  // 434
    Routine(Subsystem::Shell),  // 435
    Routine(Subsystem::Navigation),  // 436
    Routine(Subsystem::Navigation),  // 437
    Routine(Subsystem::Navigation),  // 438
    Routine(Subsystem::Navigation),  // 439
    Routine(Subsystem::Navigation),  // 440
    Routine(Subsystem::Navigation),  // 441
    Routine(Subsystem::Navigation),  // 442
    Routine(Subsystem::Navigation),  // 443
    Routine(Subsystem::SystemServices),  // 444
    Routine(Subsystem::SystemServices),  // 445
    Routine(Subsystem::ScannerActions).WithConstant(2),  // 446
    Routine(Subsystem::ScannerActions).WithConstant(2),  // 447
    Routine(Subsystem::ScannerActions).WithConstant(2),  // 448
    Routine(Subsystem::RfidActions),  // 449
    Routine(Subsystem::RfidActions),  // 450
    Routine(Subsystem::RfidActions),  // 451
    Routine(Subsystem::RfidActions),  // 452
    Routine(Subsystem::RfidActions),  // 453
    Routine(Subsystem::RfidActions),  // 454
    Routine(Subsystem::RfidActions),  // 455
    Routine(Subsystem::RfidActions),  // 456
    Routine(Subsystem::RfidActions),  // 457
    Routine(Subsystem::RfidActions),  // 458
    Routine(Subsystem::RfidActions),  // 459
    Routine(Subsystem::RfidActions),  // 460
    Routine(Subsystem::RfidActions),  // 461
    Routine(Subsystem::RfidActions),  // 462
    Routine(Subsystem::RfidActions),  // 463
    Routine(Subsystem::RfidActions),  // 464
    Routine(Subsystem::RfidActions),  // 465
    Routine(Subsystem::RfidActions),  // 466
    Routine(Subsystem::RfidActions),  // 467
    Routine(Subsystem::FormActions),  // 468
    Routine(Subsystem::ListAndTableControls),  // 469
    Routine(Subsystem::ScannerActions),  // 470
    Routine(Subsystem::ScannerActions),  // 471
    Routine(Subsystem::ScannerActions),  // 472
    Routine(Subsystem::ScannerActions),  // 473
    Routine(Subsystem::ScannerActions),  // 474
    Routine(Subsystem::ScannerActions),  // 475
    Routine(Subsystem::ScannerActions),  // 476
    Routine(Subsystem::ScannerActions),  // 477
    Routine(Subsystem::ScannerActions),  // 478
    Routine(Subsystem::Shell),  // 479
    Routine(Subsystem::Shell),  // 480
    Routine(Subsystem::RfidActions),  // 481
    Routine(Subsystem::RfidActions),  // 482
    Routine(Subsystem::RfidActions),  // 483
    Routine(Subsystem::RfidActions),  // 484
    Routine(Subsystem::RfidActions),  // 485
    Routine(Subsystem::RfidActions),  // 486
    Routine(Subsystem::RfidActions),  // 487
    Routine(Subsystem::RfidActions),  // 488
    Routine(Subsystem::RfidActions),  // 489
    Routine(Subsystem::TableActions),  // 490
    Routine(Subsystem::FormRuntime).WithOutcome(ActionOutcome::ExitAfter).WithExtra(ActionExtra::ReturnValues),  // 491
    Routine(Subsystem::RfidActions),  // 492
    Routine(Subsystem::RfidActions),  // 493
    Routine(Subsystem::ScannerActions),  // 494
    Routine(Subsystem::ScannerActions),  // 495
    Routine(Subsystem::ScannerActions),  // 496
    Routine(Subsystem::ScannerActions),  // 497
    Routine(Subsystem::ScannerActions),  // 498
    Routine(Subsystem::ScannerActions),  // 499
    Routine(Subsystem::ScannerActions),  // 500
    Routine(Subsystem::RfidActions),  // 501
    Routine(Subsystem::ScannerActions),  // 502
    Routine(Subsystem::ScannerActions),  // 503
    Routine(Subsystem::ScannerActions),  // 504
    Routine(Subsystem::ScannerActions),  // 505
    Routine(Subsystem::ScannerActions),  // 506
    Routine(Subsystem::ScannerActions),  // 507
    Routine(Subsystem::ScannerActions),  // 508
    Routine(Subsystem::RfidActions),  // 509
    Routine(Subsystem::RfidActions),  // 510
    Routine(Subsystem::RfidActions),  // 511
    Routine(Subsystem::RfidActions),  // 512
    Routine(Subsystem::RfidActions),  // 513
    Routine(Subsystem::RfidActions),  // 514
    Routine(Subsystem::RfidActions),  // 515
    Routine(Subsystem::RfidActions),  // 516
    Routine(Subsystem::RfidActions),  // 517
    Routine(Subsystem::RfidActions),  // 518
    Routine(Subsystem::RfidActions),  // 519
    Routine(Subsystem::RfidActions),  // 520
    Routine(Subsystem::RfidActions),  // 521
    Routine(Subsystem::RfidActions),  // 522
    Routine(Subsystem::ScannerActions),  // 523
    Routine(Subsystem::ScannerActions),  // 524
    Routine(Subsystem::ScannerActions),  // 525
    Routine(Subsystem::ScannerActions),  // 526
    Routine(Subsystem::ScannerActions),  // 527
    Routine(Subsystem::ScannerActions),  // 528
    Routine(Subsystem::ScannerActions),  // 529
    DoesNothing(),  // 530
    Routine(Subsystem::FormActions),  // 531
    Routine(Subsystem::FormActions),  // 532
    Routine(Subsystem::WebServices),  // 533
    Routine(Subsystem::WebServices),  // 534
    Routine(Subsystem::WebServices),  // 535
    Routine(Subsystem::WebServices),  // 536
    Routine(Subsystem::ListAndTableControls),  // 537
    Routine(Subsystem::ListAndTableControls),  // 538
    Routine(Subsystem::ListAndTableControls),  // 539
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
    Routine(Subsystem::SyncActions).WithOutcome(ActionOutcome::ExitCancelOnTrue),  // 558
    Routine(Subsystem::FormActions),  // 559
    Routine(Subsystem::ScannerActions),  // 560
    Routine(Subsystem::ScannerActions),  // 561
    Routine(Subsystem::ScannerActions),  // 562
    Routine(Subsystem::ScannerActions),  // 563
    Routine(Subsystem::ScannerActions),  // 564
    Routine(Subsystem::ScannerActions),  // 565
    Routine(Subsystem::ScannerActions),  // 566
    Routine(Subsystem::WebServices),  // 567
    Routine(Subsystem::WebServices),  // 568
    Unavailable(u"1.2169"),  // 569
    Unavailable(u"1.2170"),  // 570
    Unavailable(u"1.2172"),  // 571
    Unavailable(u"1.2173"),  // 572
    Unavailable(u"1.2171"),  // 573
    Unavailable(u"1.2173"),  // 574
    Unavailable(u"1.2173"),  // 575
    Unavailable(u"1.2173"),  // 576
    Routine(Subsystem::SerialAndMessaging),  // 577
    Routine(Subsystem::SerialAndMessaging),  // 578
    Routine(Subsystem::SerialAndMessaging),  // 579
    Routine(Subsystem::SerialAndMessaging),  // 580
    Routine(Subsystem::ScannerActions),  // 581
    Routine(Subsystem::ScannerActions),  // 582
    Routine(Subsystem::ScannerActions),  // 583
    Routine(Subsystem::ScannerActions),  // 584
    Routine(Subsystem::ScannerActions),  // 585
    Routine(Subsystem::ScannerActions),  // 586
    Routine(Subsystem::ScannerActions),  // 587
    Routine(Subsystem::ScannerActions),  // 588
    Routine(Subsystem::ScannerActions),  // 589
    Routine(Subsystem::ScannerActions),  // 590
    Routine(Subsystem::ScannerActions),  // 591
    Routine(Subsystem::ScannerActions),  // 592
    Routine(Subsystem::ScannerActions),  // 593
    Routine(Subsystem::ScannerActions),  // 594
    NoRoutine(),  // 595
    NoRoutine(),  // 596
    NoRoutine(),  // 597
    NoRoutine(),  // 598
    NoRoutine(),  // 599
    NoRoutine(),  // 600
    NoRoutine(),  // 601
    Routine(Subsystem::FormActions),  // 602
    NoRoutine(),  // 603
    NoRoutine(),  // 604
    NoRoutine(),  // 605
    NoRoutine(),  // 606
    NoRoutine(),  // 607
    NoRoutine(),  // 608
    NoRoutine(),  // 609
    NoRoutine(),  // 610
    Routine(Subsystem::NetworkClients),  // 611
    NoRoutine(),  // 612
    Unavailable(u"1.2338"),  // 613
    Unavailable(u"1.2340"),  // 614
    NoRoutine(),  // 615
    Routine(Subsystem::ScannerActions),  // 616
    Routine(Subsystem::ScannerActions),  // 617
    Routine(Subsystem::ScannerActions),  // 618
    Routine(Subsystem::ScannerActions),  // 619
    Routine(Subsystem::ScannerActions),  // 620
    Routine(Subsystem::ScannerActions),  // 621
    Routine(Subsystem::ScannerActions),  // 622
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
    ActionError::Set(call.Error(), kActionNotAvailableCode,
                     u"Action " + IntText(number) + LabelInParentheses(number) + u" is not built in this client yet!",
                     Text(u"1.9000"), call.actionId);
}

ActionRoutine RoutineOf(int number) {
    const ActionRoutine* routine = FindRoutine(number);
    return routine ? *routine : ActionRoutine();
}

Text ActionEntryAnchor(int number) { return u"action-" + IntText(number); }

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
        Text name;
        if (info.actionClass == ActionClass::Routine || info.actionClass == ActionClass::ControlFlow) {
            name = Text(ActionLabel(n));
        }
        Text subsystem;
        Text state;
        bool hasEntry = info.actionClass == ActionClass::ControlFlow;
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
                hasEntry = IsActionRoutineRegistered(n);
                state = Text(hasEntry ? u"yes" : u"no");
                break;
        }
        Text number = hasEntry ? u"[" + IntText(n) + u"](designer.md#" + ActionEntryAnchor(n) + u")" : IntText(n);
        out += u"| " + number + u" | " + name + u" | " + kind + u" | " + subsystem + u" | " + state + u" |\n";
    }
    return out;
}

}  // namespace wc
