#!/usr/bin/env python3
"""Checks the signatures of an OFD package on its own, sharing nothing with
the program: Python's standard library for the package and its XML, the
openssl command for SM3 and SM2.

usage: check_signed_ofd.py FILE.ofd

For every signature of the first document: each FileRef names an entry
whose SM3 (Base64) is its CheckValue; each StampAnnot's PageRef is a page
ID; the signed value's data hash is the SM3 of the signature part; its SM2
signature over TBS_Sign holds under the certificate it carries (GM/T
0031-2014 and GB/T 38540-2020). No entry name may repeat. Prints one line a
problem; exit 0 when there is none and at least one signature, 1 otherwise,
2 for a usage error.
"""

import base64
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

SM2_ID = "1234567812345678"


def local(tag):
    return tag.rsplit("}", 1)[-1]


def children(node, name):
    return [c for c in node if local(c.tag) == name]


def find(node, name):
    for element in node.iter():
        if local(element.tag) == name:
            return element
    return None


def resolve(part, reference, blanks_kept=False):
    """A reference as written in part, as a package path: white space around
    it is layout, unless blanks_kept (a ZIP entry name may end in a blank)."""
    if not blanks_kept:
        reference = reference.strip()
    if reference.startswith("/"):
        joined = reference[1:]
    else:
        folder = part.rsplit("/", 1)[0] if "/" in part else ""
        joined = f"{folder}/{reference}" if folder else reference
    # "." and ".." segments anywhere ("./Doc_0/...", "X/../Doc_0/..."); none
    # climbs above the package root.
    kept = []
    for segment in joined.split("/"):
        if segment == "..":
            if kept:
                kept.pop()
        elif segment not in (".", ""):
            kept.append(segment)
    return "/".join(kept)


def sm3(data):
    return subprocess.run(["openssl", "dgst", "-sm3", "-binary"], input=data,
                          capture_output=True, check=True).stdout


def tlv(data, pos, end):
    """(tag, start of value, end of element) of the element at pos."""
    if pos + 2 > end:
        raise ValueError("truncated element")
    tag = data[pos]
    length = data[pos + 1]
    start = pos + 2
    if length & 0x80:
        count = length & 0x7F
        if count == 0 or count > 4 or start + count > end:
            raise ValueError("bad length")
        length = int.from_bytes(data[start:start + count], "big")
        start += count
    if start + length > end:
        raise ValueError("element past its parent")
    return tag, start, start + length


def elements(data, start, end):
    found = []
    pos = start
    while pos < end:
        tag, value, stop = tlv(data, pos, end)
        found.append((tag, pos, value, stop))
        pos = stop
    return found


def der_length(n):
    if n < 0x80:
        return bytes([n])
    octets = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(octets)]) + octets


def der_integer(octets):
    octets = octets.lstrip(b"\0") or b"\0"
    if octets[0] & 0x80:
        octets = b"\0" + octets
    return b"\x02" + der_length(len(octets)) + octets


def der_signature(raw):
    """r || s as DER SEQUENCE { r, s }; a DER signature as it is."""
    if len(raw) == 64:
        body = der_integer(raw[:32]) + der_integer(raw[32:])
        return b"\x30" + der_length(len(body)) + body
    return raw


def read_signed_value(value):
    """(to-be-signed encoding, data hash, certificate, signature)."""
    _, start, end = tlv(value, 0, len(value))
    parts = elements(value, start, end)
    tbs_tag, tbs_pos, tbs_start, tbs_end = parts[0]
    fields = elements(value, tbs_start, tbs_end)
    data_hash = value[fields[3][2] + 1:fields[3][3]]
    if len(parts) == 2:  # GM/T 0031-2014: the certificate is signed too
        cert = value[fields[5][2]:fields[5][3]]
        signature = parts[1]
    else:  # GB/T 38540-2020
        cert = value[parts[1][2]:parts[1][3]]
        signature = parts[3]
    return (value[tbs_pos:tbs_end], data_hash, cert,
            value[signature[2] + 1:signature[3]])


def verify_sm2(cert, message, signature, folder):
    paths = {name: os.path.join(folder, name) for name in ("cert.der", "pub.pem", "msg", "sig")}
    with open(paths["cert.der"], "wb") as f:
        f.write(cert)
    with open(paths["msg"], "wb") as f:
        f.write(message)
    with open(paths["sig"], "wb") as f:
        f.write(der_signature(signature))
    key = subprocess.run(["openssl", "x509", "-inform", "DER", "-in", paths["cert.der"],
                          "-pubkey", "-noout"], capture_output=True)
    if key.returncode != 0:
        return False
    with open(paths["pub.pem"], "wb") as f:
        f.write(key.stdout)
    result = subprocess.run(["openssl", "pkeyutl", "-verify", "-pubin", "-inkey", paths["pub.pem"],
                             "-rawin", "-digest", "sm3", "-in", paths["msg"], "-sigfile", paths["sig"],
                             "-pkeyopt", "distid:" + SM2_ID], capture_output=True)
    return result.returncode == 0


def check(path):
    problems = []
    with zipfile.ZipFile(path) as package:
        names = package.namelist()
        repeated = sorted({n for n in names if names.count(n) > 1})
        problems += [f"entry twice: {n}" for n in repeated]
        files = {n: package.read(n) for n in names if not n.endswith("/")}

    root = ET.fromstring(files["OFD.xml"])
    body = children(root, "DocBody")[0]
    document_path = resolve("OFD.xml", find(body, "DocRoot").text)
    document = ET.fromstring(files[document_path])
    page_ids = {p.get("ID") for p in children(find(document, "Pages"), "Page")}
    list_node = find(body, "Signatures")
    if list_node is None:
        return problems + ["no signature list"], 0
    list_path = resolve("OFD.xml", list_node.text)
    signatures = children(ET.fromstring(files[list_path]), "Signature")
    with tempfile.TemporaryDirectory() as folder:
        for entry in signatures:
            part = resolve(list_path, entry.get("BaseLoc"))
            if part not in files:
                problems.append(f"{part}: missing")
                continue
            xml = files[part]
            signature = ET.fromstring(xml)
            references = find(signature, "References")
            if references is None or not children(references, "Reference"):
                problems.append(f"{part}: no references")
            for reference in children(references, "Reference") if references is not None else []:
                # The entry named with the blanks at the ends of FileRef,
                # where the package holds one.
                target = resolve(part, reference.get("FileRef"), blanks_kept=True)
                if target not in files:
                    target = resolve(part, reference.get("FileRef"))
                check_value = find(reference, "CheckValue").text.strip()
                if target not in files:
                    problems.append(f"{part}: {target} is not in the package")
                elif base64.b64encode(sm3(files[target])).decode() != check_value:
                    problems.append(f"{part}: {target} does not match its CheckValue")
            for stamp in signature.iter():
                if local(stamp.tag) == "StampAnnot" and stamp.get("PageRef") not in page_ids:
                    problems.append(f"{part}: stamp {stamp.get('ID')} on no page ({stamp.get('PageRef')})")
            value_path = resolve(part, find(signature, "SignedValue").text)
            try:
                tbs, data_hash, cert, sig = read_signed_value(files.get(value_path, b""))
            except (ValueError, IndexError):
                problems.append(f"{value_path}: not a signed value")
                continue
            if data_hash != sm3(xml):
                problems.append(f"{value_path}: data hash is not the SM3 of {part}")
            if not verify_sm2(cert, tbs, sig, folder):
                problems.append(f"{value_path}: SM2 signature does not verify")
    return problems, len(signatures)


def main(argv):
    usage = __doc__.strip().splitlines()[2]
    if len(argv) == 2 and argv[1] == "--help":
        print(usage)
        return 0
    if len(argv) != 2 or argv[1].startswith("-"):
        print(usage, file=sys.stderr)
        return 2
    try:
        problems, count = check(argv[1])
    except (OSError, zipfile.BadZipFile, ET.ParseError, KeyError, AttributeError, IndexError) as error:
        print(f"{argv[1]}: {error}")
        return 1
    for problem in problems:
        print(problem)
    if count == 0:
        print("no signatures")
    print(f"signatures {count}, problems {len(problems)}")
    return 0 if count > 0 and not problems else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
