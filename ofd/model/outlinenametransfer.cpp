/*
 * Turns element names into display captions. The base class returns every name unchanged. The
 * invoice variant fills a hash from a fixed table when it is constructed and answers each lookup
 * from it, falling back to the name itself.
 */
#include "ofd/model/outlinenametransfer.h"

#include "common/qthelper.h"

QString OutlineNameTransfer::GetCNName(QString name)
{
    return name;
}

OutlineNameTransfer::~OutlineNameTransfer() = default;

OutlineNameTransferInvoice::OutlineNameTransferInvoice()
{
    Init();
}

OutlineNameTransferInvoice::~OutlineNameTransferInvoice() = default;

QString OutlineNameTransferInvoice::GetCNName(QString name)
{
    // value(name, name) hands back the name when no key matches. Keys are compared exactly and
    // case-sensitively: "Buyer" gets its caption, while "buyer" comes back as "buyer".
    return names.value(name, name);
}

void OutlineNameTransferInvoice::AddName(QString name, QString caption)
{
    names.insert(name, caption);
}

// Rows go through AddName in table order, so a later row with a repeated name would replace an
// earlier caption. Calling Init again just inserts the same captions a second time, leaving the
// hash as it was.
void OutlineNameTransferInvoice::Init()
{
    static const char* const table[][2] = {
        {"e-invoice", "电子发票"},
        {"eInvoice", "发票"},
        {"TypeCode", "开票类型"},
        {"InvoiceCode", "发票代码"},
        {"Buyer", "购买方"},
        {"BuyerName", "购买方名称"},
        {"BuyerTaxID", "购买方纳税人识别号"},
        {"BuyerAddrTel", "购买方地址、电话"},
        {"BuyerFinancialAccount", "购买方开户行及账号"},
        {"Seller", "销售方"},
        {"SellerAddrTel", "销售方地址、电话"},
        {"SellerFinancialAccount", "销售方开户行及账号"},
        {"SellerName", "销售方名称"},
        {"SellerTaxID", "销售方纳税人识别号"},
        {"InvoiceNo", "发票号码"},
        {"MachineNo", "机器编号"},
        {"InvoiceClerk", "开票人"},
        {"InvoiceCheckCode", "发票校验码"},
        {"TaxControlCode", "发票密码区"},
        {"IssueDate", "开票日期"},
        {"TaxInclusiveTotalAmount", "价税合计"},
        {"TaxExclusiveTotalAmount", "合计金额"},
        {"TaxTotalAmount", "合计税额"},
        {"Payee", "收款人"},
        {"Checker", "复核"},
        {"GoodsInfos", "发票明细"},
        {"GoodsInfo", "条目"},
        {"Item", "项目名称"},
        {"TaxScheme", "税率"},
        {"Amount", "金额"},
        {"TaxAmount", "税额"},
        {"LineNature", "发票行性质"},
        {"Code", "商品编码"},
        {"GraphCode", "二维码"},
        {"LineNo", "序号"},
        {"Specification", "规格型号"},
        {"MeasurementDimension", "单位"},
        {"Quantity", "数量"},
        {"Price", "单价"},
        {"Note", "备注"},
        {"TaxInclusiveTotalAmountWithWords", "价税合计"},
        {"SystemInfos", "发票服务平台"},
        {"SystemType", "平台类型"},
        {"SystemName", "平台名称"},
        {"SystemCode", "平台编码"},
    };
    for (const auto& entry : table)
        AddName(QString::fromLatin1(entry[0]), QtHelper::fromString(entry[1], -1));
}
