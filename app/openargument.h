#ifndef OPENARGUMENT_H
#define OPENARGUMENT_H

#include <QString>
#include <QStringList>

// What the argument of a launch asks to open. The list is {program,
// argument}, as the command line or a later launch's handover gives it;
// only the second element is read.
class OpenArgument
{
public:
    enum Kind {
        None,      // no argument, or an empty one
        LocalFile, // text is the file's path
        TavroUrl,  // text is the whole "tavro://" URL
        Refused,   // text is the argument, why the reason it is refused
    };

    static OpenArgument Parse(const QStringList& arguments);

    Kind kind = None;
    QString text;
    QString why;
};

#endif // OPENARGUMENT_H
