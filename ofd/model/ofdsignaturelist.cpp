/*
 * Holds the installed signature-list maker and the per-document signature cap; Make forwards each
 * request to that maker.
 */
#include "ofd/model/ofdsignaturelist.h"

#include "common/logcategories.h"

namespace {

// A function-local static, built on first use, so SetMaker works even when it is called during
// other static initialisation.
OfdSignatureList::Maker& TheMaker()
{
    static OfdSignatureList::Maker maker;
    return maker;
}

int maxSignatures = 1000;

} // namespace

int OfdSignatureList::MaxSignatures()
{
    return maxSignatures;
}

void OfdSignatureList::SetMaxSignatures(int count)
{
    maxSignatures = count;
}

void OfdSignatureList::SetMaker(const Maker& maker)
{
    TheMaker() = maker;
}

QSharedPointer<OfdSignatureList> OfdSignatureList::Make(const QSharedPointer<OfdFileManageBase>& document,
                                                        int documentIndex, const QString& path,
                                                        const QByteArray& bytes)
{
    // An empty maker tests false: each call then logs a warning and yields a null list.
    if (!TheMaker()) {
        qCWarning(lcModel) << "no signature support in this program: signatures left unread";
        return QSharedPointer<OfdSignatureList>();
    }
    return TheMaker()(document, documentIndex, path, bytes);
}
