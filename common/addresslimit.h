#ifndef ADDRESSLIMIT_H
#define ADDRESSLIMIT_H

#include <QString>

// Addresses that come from outside (a document's links, a launch's download
// and upload addresses) and how much of them is repeated. No server or
// desktop opener takes an address of megabytes; one that long is refused
// before it is parsed, and log lines and messages quote only its start.
class AddressLimit
{
public:
    // Longer addresses are refused.
    static constexpr int MaxLength = 8192;
    // What a log line or a message quotes of an address at most.
    static constexpr int QuotedLength = 200;

    static bool IsTooLong(const QString& address) { return address.size() > MaxLength; }
    // The text itself when it is short; otherwise its first QuotedLength
    // characters and "…".
    static QString Quoted(const QString& text);
    // Why an address that long is refused, for the user.
    static QString TooLongText(int length);
};

#endif // ADDRESSLIMIT_H
