#ifndef EXTRACTMESSAGE_H
#define EXTRACTMESSAGE_H

#include <QString>

#include <functional>

// The messages the extractors owe the user ("打开文件失败！"). On the desktop
// they are boxes without parent; a hook takes them instead wherever no one
// could answer a box (tests, tools).
class ExtractMessage
{
public:
    using Hook = std::function<void(const QString& title, const QString& text)>;

    // Null shows boxes again.
    static void SetHook(const Hook& hook);
    // A box with one Ok button, or the hook. Without a widget application
    // only the debug stream hears of it.
    static void Information(const QString& title, const QString& text);
};

#endif // EXTRACTMESSAGE_H
