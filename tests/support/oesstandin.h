#ifndef OESSTANDIN_H
#define OESSTANDIN_H

#include <QString>
#include <QTemporaryDir>

// The seal library stand-in (liboes) ready to sign: keys, certificates,
// seals and configuration made in a folder of its own with a random PIN,
// TAVRO_OES_CONFIG pointing at them and OESV2_HOME at the built library.
// The working directory becomes that folder, so "SealConfig.txt" written
// there (SelectSealLibrary) reaches no other test.
class OesStandIn
{
public:
    explicit OesStandIn(const QString& signFault = QString());

    bool IsValid() const { return !config.isEmpty(); }
    QString Error() const { return error; }
    QString Pin() const { return pin; }
    QString Folder() const { return folder.path(); }
    QString ConfigPath() const { return config; }
    // The folder OESV2_HOME names: the library is KingGrid/liboes.so in it.
    static QString LibraryHome();

    // Writes "SealConfig.txt" with SignType=KingGrid in the working directory.
    void SelectSealLibrary() const;
    // Rewrites the configuration's test fault ("" for none).
    bool SetSignFault(const QString& fault) const;
    // Keeps only the configuration lines for which keep is true.
    bool FilterConfig(bool (*keep)(const QString& line)) const;

private:
    QTemporaryDir folder;
    QString pin;
    QString config;
    QString error;
};

#endif // OESSTANDIN_H
