#ifndef OUTLINENAMETRANSFER_H
#define OUTLINENAMETRANSFER_H

#include <QHash>
#include <QString>

// Turns the element names of a custom tag file into the captions the custom
// tags panel shows. The base shows every name as it is.
class OutlineNameTransfer
{
public:
    virtual QString GetCNName(QString name);
    virtual ~OutlineNameTransfer();
};

// The Chinese captions of the electronic invoice elements; names outside the
// table (compared exactly) are shown as they are.
class OutlineNameTransferInvoice : public OutlineNameTransfer
{
public:
    OutlineNameTransferInvoice();
    QString GetCNName(QString name) override;
    ~OutlineNameTransferInvoice() override;

    void Init();
    // Adds an entry or replaces the caption of an existing one.
    void AddName(QString name, QString caption);

private:
    QHash<QString, QString> names;
};

#endif // OUTLINENAMETRANSFER_H
