// liboes over OpenSSL 3. See oes.h for the interface.
#include "oes.h"
#include "oesder.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Passed as the SM2 signer identity both when signing and when verifying; a signature verifies
// only if both sides use the same identity.
const char* const SignerIdentity = "1234567812345678";
// Reported by OES_GetSignMethod and written into every signed value.
const char* const OidSm2WithSm3 = "1.2.156.10197.1.501";

// What the configuration file says.
struct Seal
{
    std::string id;
    std::string name;
    // Resolved against the configuration's folder unless it is absolute.
    std::string file;
};

struct Config
{
    std::string folder;
    std::string pinDigest; // SM3 of the PIN, 64 hexadecimal digits
    // Both paths are resolved through InFolder, so relative entries name files beside the
    // configuration.
    std::string signerKey;
    std::string signerCert;
    std::vector<Seal> seals;
    // Test faults: "fail" refuses every signature; "zero_length" and
    // "over_length" misreport the signed value's length on the second call.
    std::string signFault;
};

// Shared by the whole process. OES_Login clears it before checking, so a failed login also logs
// out. Only OES_Sign requires it.
bool loggedIn = false;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty file both give an empty string, and callers treat an empty
    // result as failure.
    if (!in)
        return std::string();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    // Empty and absolute names are kept as they are. For example, "seal.der" in folder "/etc/oes"
    // becomes "/etc/oes/seal.der".
    if (name.empty() || name[0] == '/')
        return name;
    return folder + "/" + name;
}

// The file is read again on every call, so an edit takes effect on the next call. It counts as
// loaded only when pin_sm3 is present.
bool LoadConfig(Config& config)
{
    const char* path = std::getenv("TAVRO_OES_CONFIG");
    if (path == nullptr || *path == '\0')
        return false;
    std::ifstream in(path);
    if (!in)
        return false;
    const std::string file(path);
    const size_t slash = file.rfind('/');
    // A path without a slash, such as "oes.conf", makes the current directory the base folder.
    config.folder = slash == std::string::npos ? "." : file.substr(0, slash);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // The key ends at the first '=', so a value may itself contain '='. A repeated
        // single-value key keeps its last value, while seal lines accumulate.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "pin_sm3") {
            config.pinDigest = value;
        } else if (key == "signer_key") {
            config.signerKey = InFolder(config.folder, value);
        } else if (key == "signer_cert") {
            config.signerCert = InFolder(config.folder, value);
        } else if (key == "sign_fault") {
            config.signFault = value;
        } else if (key == "seal") {
            // id TAB file TAB name
            const size_t first = value.find('\t');
            // A seal line needs at least two tabs or it is skipped. For example,
            // "s1\tone.der\tOffice" gives id "s1", file "<folder>/one.der" and name "Office"; the
            // name takes everything after the second tab.
            const size_t second = first == std::string::npos ? first : value.find('\t', first + 1);
            if (second == std::string::npos)
                continue;
            config.seals.push_back({value.substr(0, first), value.substr(second + 1),
                                    InFolder(config.folder, value.substr(first + 1, second - first - 1))});
        }
    }
    return !config.pinDigest.empty();
}

const Seal* FindSeal(const Config& config, const std::string& id)
{
    for (const Seal& seal : config.seals) {
        // When ids repeat, the first seal listed is used.
        if (seal.id == id)
            return &seal;
    }
    return nullptr;
}

std::string Text(const unsigned char* data, int length)
{
    // A null pointer or a length of zero or less gives an empty string.
    if (data == nullptr || length <= 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(data), size_t(length));
}

// The two-call rule: the length alone without a buffer, else the bytes.
int Give(const std::string& bytes, unsigned char* buffer, int* length)
{
    // For example, with a 10-byte value and *length of 8, *length becomes 10,
    // OES_ERR_BUFFER_TOO_SMALL is returned and nothing is copied. With a null buffer, only the
    // length is reported.
    if (length == nullptr)
        return OES_ERR_PARAMETER;
    const int needed = int(bytes.size());
    if (buffer == nullptr) {
        *length = needed;
        return 0;
    }
    if (*length < needed) {
        *length = needed;
        return OES_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    *length = needed;
    return 0;
}

std::string HexSm3(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A digest failure gives an empty string, which OES_Login treats as a wrong PIN.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sm3(), nullptr) != 1)
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The digits are lowercase, and the comparison in OES_Login is byte for byte, so pin_sm3 must
    // be written in lowercase to match.
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

Key LoadKey(const std::string& path)
{
    Key key(nullptr, EVP_PKEY_free);
    BIO* bio = BIO_new_file(path.c_str(), "r");
    if (bio != nullptr) {
        // An empty Key means the file could not be opened or parsed; OES_Sign reports that as
        // OES_ERR_KEY.
        key.reset(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
    }
    return key;
}

// SM2 with SM3 and the default signer identity: SM3(ZA || message) signed,
// the signature as DER SEQUENCE { r, s }.
std::string SignSm2(EVP_PKEY* key, const std::string& message)
{
    MdContext ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_PKEY_CTX* pctx = nullptr; // owned by ctx
    // The identity must be set before signing, because SM2 hashes it into the value that is
    // signed.
    if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sm3(), nullptr, key) <= 0
        || EVP_PKEY_CTX_set1_id(pctx, SignerIdentity, std::strlen(SignerIdentity)) <= 0)
        return std::string();
    size_t length = 0;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(message.data());
    // The first call only measures the largest possible length. The second call signs, and resize
    // trims to the length actually produced.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, data, message.size()) != 1)
        return std::string();
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(&signature[0]), &length, data,
                       message.size())
        != 1)
        return std::string();
    signature.resize(length);
    return signature;
}

bool VerifySm2(const std::string& certificate, const std::string& message, const std::string& signature)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(certificate.data());
    // d2i_X509 reads the certificate as DER; bytes that do not parse leave cert empty, and
    // verification returns false.
    std::unique_ptr<X509, decltype(&X509_free)> cert(d2i_X509(nullptr, &p, long(certificate.size())),
                                                    X509_free);
    // get0 borrows the key from the certificate, so it is not freed separately and must not
    // outlive cert.
    EVP_PKEY* key = cert ? X509_get0_pubkey(cert.get()) : nullptr;
    MdContext ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_PKEY_CTX* pctx = nullptr;
    if (key == nullptr || !ctx || EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sm3(), nullptr, key) <= 0
        || EVP_PKEY_CTX_set1_id(pctx, SignerIdentity, std::strlen(SignerIdentity)) <= 0)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size())
           == 1;
}

// 1 for a seal of GM/T 0031-2014 (information and signing information), 2
// for GB/T 38540-2020 (information, certificate, algorithm, signature).
int SealStandard(const std::string& seal)
{
    oesder::Node root;
    std::vector<oesder::Node> parts;
    // The seal's outer SEQUENCE is read, and the standard is chosen by how many top-level parts it
    // has; anything other than 2 or 4 gives 0.
    if (!oesder::Read(seal, 0, seal.size(), root) || !oesder::Children(seal, root, parts))
        return 0;
    if (parts.size() == 2)
        return 1;
    return parts.size() == 4 ? 2 : 0;
}

// SES_Signature of the seal's standard, or empty when the seal is neither.
std::string SignedValue(EVP_PKEY* key, const std::string& certificate, const std::string& seal,
                        const std::string& digest, const std::string& docProperty)
{
    using namespace oesder;
    // The time is read once, so each signed value carries a single signing time.
    const std::time_t now = std::time(nullptr);
    // The document property is prefixed with "/" before it is encoded.
    const std::string property = Tlv(Ia5String, "/" + docProperty);
    switch (SealStandard(seal)) {
    case 1: {
        const std::string toSign = Seq({Int(1), seal, Bits(TimeText(now)), Bits(digest), property,
                                        Tlv(OctetString, certificate), Oid(OidSm2WithSm3)});
        const std::string signature = SignSm2(key, toSign);
        // The signature covers the DER of toSign, which already includes the certificate and the
        // algorithm; the output appends only the signature.
        return signature.empty() ? signature : Seq({toSign, Bits(signature)});
    }
    case 2: {
        const std::string toSign = Seq({Int(4), seal, Generalized(now), Bits(digest), property});
        const std::string signature = SignSm2(key, toSign);
        // Here the certificate, the algorithm and the signature all follow the signed part, which
        // is where OES_Verify looks for them in a seal with four parts.
        return signature.empty()
                   ? signature
                   : Seq({toSign, Tlv(OctetString, certificate), Oid(OidSm2WithSm3), Bits(signature)});
    }
    default:
        return std::string();
    }
}

// Wipes a secret before its memory goes back.
void Wipe(std::string& secret)
{
    // The bytes are overwritten in a way the optimiser keeps, before clear() lets the memory be
    // reused.
    if (!secret.empty())
        OPENSSL_cleanse(&secret[0], secret.size());
    secret.clear();
}

} // namespace

extern "C" {

int OES_GetProviderInfo(unsigned char* name, int* nameLength, unsigned char* company, int* companyLength,
                        unsigned char* version, int* versionLength, unsigned char* extend, int* extendLength)
{
    // The four values are given in turn, and the first error stops the rest; a buffer too small
    // for the name leaves the later lengths unreported.
    int status = Give("tavro seal stand-in", name, nameLength);
    if (status == 0)
        status = Give("tavro", company, companyLength);
    if (status == 0)
        status = Give("2.0", version, versionLength);
    if (status == 0)
        status = Give("", extend, extendLength);
    return status;
}

int OES_GetSealList(unsigned char* list, int* listLength)
{
    Config config;
    if (!LoadConfig(config))
        return OES_ERR_CONFIG;
    std::string bytes;
    // Each seal becomes its id, a NUL, its name and a NUL. With no seals the list has length 0.
    for (const Seal& seal : config.seals) {
        bytes += seal.id;
        bytes += '\0';
        bytes += seal.name;
        bytes += '\0';
    }
    return Give(bytes, list, listLength);
}

int OES_GetSeal(const unsigned char* sealId, int sealIdLength, unsigned char* seal, int* sealLength)
{
    Config config;
    if (!LoadConfig(config))
        return OES_ERR_CONFIG;
    const Seal* found = FindSeal(config, Text(sealId, sealIdLength));
    if (found == nullptr)
        return OES_ERR_NO_SEAL;
    const std::string bytes = ReadFile(found->file);
    // A seal file that is listed but missing or empty is reported as no seal.
    if (bytes.empty())
        return OES_ERR_NO_SEAL;
    return Give(bytes, seal, sealLength);
}

int OES_GetSignDateTime(unsigned char* text, int* textLength)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // The time is given in UTC, as "YYYY-MM-DD HH:MM:SS", which fits the 32-byte buffer.
    gmtime_r(&now, &parts);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &parts);
    return Give(time, text, textLength);
}

int OES_GetSignMethod(unsigned char* text, int* textLength)
{
    return Give(OidSm2WithSm3, text, textLength);
}

int OES_Login(const unsigned char* pin, int pinLength)
{
    loggedIn = false;
    Config config;
    if (!LoadConfig(config))
        return OES_ERR_CONFIG;
    std::string given = Text(pin, pinLength);
    const std::string digest = HexSm3(given);
    // The PIN is wiped as soon as it has been hashed, so only its digest stays in memory.
    Wipe(given);
    // CRYPTO_memcmp takes the same time wherever the digests differ; the lengths are checked first
    // because it compares only digest.size() bytes.
    if (digest.empty() || digest.size() != config.pinDigest.size()
        || CRYPTO_memcmp(digest.data(), config.pinDigest.data(), digest.size()) != 0)
        return OES_ERR_PIN;
    loggedIn = true;
    return 0;
}

int OES_Sign(const unsigned char* sealId, int sealIdLength, const unsigned char* docProperty,
             int docPropertyLength, const unsigned char* digest, int digestLength,
             const unsigned char* signMethod, int signMethodLength, const unsigned char* signDateTime,
             int signDateTimeLength, unsigned char* signedValue, int* signedValueLength)
{
    (void)signMethod;
    (void)signMethodLength;
    (void)signDateTime;
    (void)signDateTimeLength;
    Config config;
    // The checks run in a fixed order: configuration, login, parameters, forced failure, seal,
    // key. So the "fail" fault shows only after a successful login.
    if (!LoadConfig(config))
        return OES_ERR_CONFIG;
    if (!loggedIn)
        return OES_ERR_NOT_LOGGED_IN;
    if (signedValueLength == nullptr || digest == nullptr || digestLength <= 0)
        return OES_ERR_PARAMETER;
    if (config.signFault == "fail")
        return OES_ERR_REFUSED;
    const Seal* seal = FindSeal(config, Text(sealId, sealIdLength));
    if (seal == nullptr)
        return OES_ERR_NO_SEAL;
    const Key key = LoadKey(config.signerKey);
    const std::string certificate = ReadFile(config.signerCert);
    if (!key || certificate.empty())
        return OES_ERR_KEY;
    // An SM2 signature's DER length varies from one signing to the next:
    // the call that asks for the length keeps the value it measured, and
    // the call with the buffer hands out that same value.
    static std::string pendingRequest;
    static std::string pendingValue;
    // The request joins seal id, property and digest with NULs; a call matches the kept value only
    // when all three match.
    const std::string request = Text(sealId, sealIdLength) + '\0' + Text(docProperty, docPropertyLength) + '\0'
                                + Text(digest, digestLength);
    std::string value;
    // A call without a buffer always signs anew. A call with a buffer reuses the kept value when
    // the request matches, so the length it reports equals the length measured.
    if (signedValue != nullptr && request == pendingRequest)
        value = pendingValue;
    else
        value = SignedValue(key.get(), certificate, ReadFile(seal->file), Text(digest, digestLength),
                            Text(docProperty, docPropertyLength));
    if (value.empty())
        return OES_ERR_SIGN;
    // The measuring call keeps its value. A call with a buffer clears it, even when that call then
    // ends with OES_ERR_BUFFER_TOO_SMALL, so the next call signs anew.
    if (signedValue == nullptr) {
        pendingRequest = request;
        pendingValue = value;
    } else {
        pendingRequest.clear();
        pendingValue.clear();
    }
    if (signedValue != nullptr && config.signFault == "zero_length") {
        *signedValueLength = 0;
        return 0;
    }
    if (signedValue != nullptr && config.signFault == "over_length") {
        // Writes what fits, then claims far more than the buffer holds.
        const int room = *signedValueLength;
        // A negative room counts as 0. For example, with room for 100 bytes and a 72-byte value,
        // 72 bytes are copied and 4168 is reported.
        std::memcpy(signedValue, value.data(), std::min(size_t(room > 0 ? room : 0), value.size()));
        *signedValueLength = int(value.size()) + 4096;
        return 0;
    }
    return Give(value, signedValue, signedValueLength);
}

int OES_Verify(const unsigned char* seal, int sealLength, const unsigned char* docProperty,
               int docPropertyLength, const unsigned char* digest, int digestLength,
               const unsigned char* signMethod, int signMethodLength, const unsigned char* signDateTime,
               int signDateTimeLength, const unsigned char* signedValue, int signedValueLength, int online)
{
    (void)seal;
    (void)sealLength;
    (void)docProperty;
    (void)docPropertyLength;
    (void)signMethod;
    (void)signMethodLength;
    (void)signDateTime;
    (void)signDateTimeLength;
    (void)online;
    using namespace oesder;
    // Only the signed value and the digest are checked; the seal, the property, the time and the
    // online flag are not used, and no login is needed.
    const std::string value = Text(signedValue, signedValueLength);
    Node root;
    std::vector<Node> parts;
    if (!Read(value, 0, value.size(), root) || !Children(value, root, parts) || parts.size() < 2)
        return OES_ERR_PARAMETER;
    std::vector<Node> fields;
    if (!Children(value, parts[0], fields) || fields.size() < 5)
        return OES_ERR_PARAMETER;
    // GM/T 0031-2014 carries the certificate inside what is signed, GB/T
    // 38540-2020 after it.
    const bool v2014 = parts.size() == 2;
    // In a seal with two parts, the certificate is the sixth field of the signed part, so at least
    // seven fields are required.
    if (v2014 && fields.size() < 7)
        return OES_ERR_PARAMETER;
    const std::string certificate = v2014 ? fields[5].Value(value) : parts[1].Value(value);
    const std::string hashBits = fields[3].Value(value);
    const std::string signatureBits = parts[v2014 ? 1 : 3].Value(value);
    // The first byte of each bit string's value is skipped before use; the rest of the hash must
    // equal the given digest exactly.
    if (hashBits.empty() || signatureBits.empty() || hashBits.substr(1) != Text(digest, digestLength))
        return OES_ERR_VERIFY;
    // The signature is checked over the complete DER of the signed part, header included, exactly
    // as SignSm2 signed it.
    if (!VerifySm2(certificate, parts[0].Whole(value), signatureBits.substr(1)))
        return OES_ERR_VERIFY;
    return 0;
}

int OES_GetErrMessage(int code, unsigned char* message, int* messageLength)
{
    static const std::map<int, std::string> texts = {
        {0, "成功"},
        {OES_ERR_CONFIG, "印章服务没有配置或配置无法读取"},
        {OES_ERR_PARAMETER, "参数错误"},
        {OES_ERR_BUFFER_TOO_SMALL, "缓冲区太小"},
        {OES_ERR_NO_SEAL, "没有这个印章"},
        {OES_ERR_PIN, "口令错误"},
        {OES_ERR_NOT_LOGGED_IN, "尚未登录印章服务"},
        {OES_ERR_KEY, "签章密钥或证书无法读取"},
        {OES_ERR_SIGN, "签名失败"},
        {OES_ERR_VERIFY, "签名值验证失败"},
        {OES_ERR_REFUSED, "印章服务拒绝签章"},
    };
    const auto found = texts.find(code);
    // An unknown code gives OES_ERR_PARAMETER, not a generic text.
    if (found == texts.end())
        return OES_ERR_PARAMETER;
    return Give(found->second, message, messageLength);
}

} // extern "C"
