#ifndef SAMESEALGROUP_H
#define SAMESEALGROUP_H

#include <QList>
#include <QSharedPointer>

class OES_SealConfig;

// The placed seals that become one signature: the same seal id and the
// same seal data, in the order they were added.
class SameSealGroup
{
public:
    void AddSeal(const QSharedPointer<OES_SealConfig>& config) { configs.append(config); }
    QList<QSharedPointer<OES_SealConfig> > GetSealList() const { return configs; }
    // True for an empty group.
    bool IsSameSeal(const QSharedPointer<OES_SealConfig>& config) const;

private:
    QList<QSharedPointer<OES_SealConfig> > configs;
};

#endif // SAMESEALGROUP_H
