#ifndef MEMORYTRACE_H
#define MEMORYTRACE_H

#include <QMap>
#include <QSharedPointer>
#include <QString>

class QMutex;

struct MemObjInfo
{
    int constructions = 0;
    int destructions = 0;
    QString className;
};

// Object-count tracer that model, rendering and view classes obtain in their
// constructors and destructors. It records nothing, so its table stays empty.
class MemoryTrace
{
public:
    static MemoryTrace* inst();
    // Prints one debug line per recorded class, balanced and/or unbalanced.
    void ShowTraceInfo(bool showBalanced, bool showUnbalanced);

    int GetNewCount() const { return newCount; }
    int GetDeleteCount() const { return deleteCount; }

private:
    MemoryTrace();

    QMutex* mutex = nullptr;
    int newCount = 0;
    int deleteCount = 0;
    QMap<QString, QSharedPointer<MemObjInfo> > objects;
};

#endif // MEMORYTRACE_H
