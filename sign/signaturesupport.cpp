// Every program that links the signing library reads signatures: this
// object is linked into each of them whole (see the library's build file),
// and its start-up installs the model's signature list maker.

#include "sign/ofdxmlsignature.h"

namespace {

const bool installed = [] {
    OfdXmlSignatureManage::InstallMaker();
    return true;
}();

} // namespace
