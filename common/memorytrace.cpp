/*
 * Keeps a table of construction and destruction counts per class and prints it on demand. One
 * instance serves the process through inst(), and ShowTraceInfo walks the table in key order.
 */
#include "common/memorytrace.h"

#include <QDebug>
#include <QMutex>

MemoryTrace::MemoryTrace()
    : mutex(new QMutex)
{
}

MemoryTrace* MemoryTrace::inst()
{
    // Made on the first call and kept for the rest of the process.
    static MemoryTrace* instance = nullptr;
    if (!instance)
        instance = new MemoryTrace;
    return instance;
}

void MemoryTrace::ShowTraceInfo(bool showBalanced, bool showUnbalanced)
{
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const MemObjInfo& info = *it.value();
        // A class with 5 constructions and 3 destructions has diff 2 and prints in the starred,
        // unbalanced form.
        const int diff = info.constructions - info.destructions;
        if (diff == 0 && showBalanced) {
            qDebug().noquote() << QStringLiteral("obj %1 New:%2 Delete:%3 Diff:0")
                                      .arg(it.key())
                                      .arg(info.constructions)
                                      .arg(info.destructions);
        } else if (diff != 0 && showUnbalanced) {
            qDebug().noquote() << QStringLiteral("*** obj %1 New:%2 Delete:%3 Diff:%4")
                                      .arg(it.key())
                                      .arg(info.constructions)
                                      .arg(info.destructions)
                                      .arg(diff);
        }
    }
}
