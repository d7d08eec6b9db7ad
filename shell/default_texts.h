// The default message texts of the client: the connection texts that the
// synchronisation server link shows while it connects, transfers and asks,
// with the captions of the answer buttons, and the error and prompt texts of
// the print engine. The application state copies them into its two text
// tables at every project open; a project may replace connection texts.
#pragma once

#include <array>
#include <string_view>

namespace wc {

// Total of connection text slots, equal to ApplicationState::kSlotTextCount. The array below has
// only kDefaultConnectionTextCount entries, so code that fills a table of this size from it must
// stop at 55. Indexing kDefaultConnectionTexts at 55 to 59 would run past its end. Listing more
// than 55 initializers is a compile error, while listing fewer compiles and leaves the trailing
// views empty. Keep the numbered comments in step with the entries when editing.
inline constexpr int kConnectionTextCount = 60;
// Total of print text slots, equal to ApplicationState::kPrintTextCount. The two names do not
// collide because one belongs to the class. The array below must hold all 26 entries. A missing
// initializer still compiles and leaves the last slot empty, shifting no other entry, so check the
// numbered comments against the count after any change.
inline constexpr int kPrintTextCount = 26;
// Connection slots from here on have no default and stay as they are.
inline constexpr int kDefaultConnectionTextCount = 55;

// Connection slots 0..54.
inline constexpr std::array<std::u16string_view, kDefaultConnectionTextCount> kDefaultConnectionTexts = {
    u"Establishing local connection...",           // 0
    u"Opening COM port ",                          // 1
    u"Opened COM port ",                           // 2
    u"Unable to send identification!",             // 3
    u"Didn't received confirmation!",              // 4
    u"Invalid confirmation!",                      // 5
    u"Authorized!",                                // 6
    u"Not authorized!",                            // 7
    u"Failed to establish local connection...",    // 8
    u"Unable to open COM port ",                   // 9
    u"Establishing GSM connection...",             // 10
    u"Calling ",                                   // 11
    u"Call Established!",                          // 12
    u"Failed to establish GSM connection...",      // 13
    u"Invalid phone number!",                      // 14
    u"Phone busy!",                                // 15
    u"TimeOut calling ",                           // 16
    u"Error writing to port ",                     // 17
    u"Establishing TCP/IP connection...",          // 18
    u"Opening port ",                              // 19
    u"Opened port ",                               // 20
    u"Failed to establish TCP/IP connection...",   // 21
    u"Unable to connect to ",                      // 22
    u"Sending files!",                             // 23
    u"Sent all files!",                            // 24
    u"Error in communication!",                    // 25
    u"Error compressing file ",                    // 26
    u"Error sending file ",                        // 27
    u"Receiving files!",                           // 28
    u"Error receiving files!",                     // 29
    u"Received all files!",                        // 30
    u"Error receiving files!",                     // 31
    u"Unable to send end of communication!",       // 32
    u"Didn't receive end of communication!",       // 33
    u"End of communication!",                      // 34
    u"Processing files!",                          // 35
    u"Online Request!",                            // 36
    u"Sending request!",                           // 37
    u"Error sending request!",                     // 38
    u"Waiting for answer!",                        // 39
    u"Error receiving answer!",                    // 40
    u"Received answer!",                           // 41
    u"Error! Invalid answer!",                     // 42
    u"Error copying file!",                        // 43
    u"Receiving answer...",                        // 44
    u"Processing files on server!",                // 45
    u"Please wait...",                             // 46
    u"Establishing Bluetooth connection...",       // 47
    u"Ok",                                         // 48
    u"Abort",                                      // 49
    u"Cancel",                                     // 50
    u"Ignore",                                     // 51
    u"No",                                         // 52
    u"Retry",                                      // 53
    u"Yes",                                        // 54
};

// Print slots 0..25. Slot 11 has no text of its own.
inline constexpr std::array<std::u16string_view, kPrintTextCount> kDefaultPrintTexts = {
    u"Can't open file\"",                                          // 0
    u"\"",                                                         // 1
    u"Error reading the Document from Database!",                  // 2
    u"Error selecting printer.",                                   // 3
    u"Error reading printer layout.",                              // 4
    u"Wrong Number of arguments for the function:",                // 5
    u"Error executing printer instruction.",                       // 6
    u"Invalid SQL Function!",                                      // 7
    u"Error executing N1 SQL function!",                           // 8
    u"Error executing N2 SQL function!",                           // 9
    u"Error reading printer layout or end of layout not found!",   // 10
    u"",                                                           // 11
    u"Error executing N3 SQL function!",                           // 12
    u"Continue Printing?",                                         // 13
    u"Click ok to continue printing...",                           // 14
    u"Can't open port.",                                           // 15
    u"Error initializing printer!",                                // 16
    u"Can't configure Serial Port!",                               // 17
    u"Error reading the tables from the Data Base!",               // 18
    u"Error reading synchronization configuration!",               // 19
    u"Error executing an SQL query in a remote database!",         // 20
    u"Error writing to printer port!",                             // 21
    u"Error validating certified documents requirements!",         // 22
    u"Error generating barcode image!",                            // 23
    u"Error starting/finishing page or document in printer",       // 24
    u"Error creating file!",                                       // 25
};

}  // namespace wc
