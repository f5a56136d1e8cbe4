#!/usr/bin/python3
# Writes a hostile .xlsx workbook: hostile_workbook.py KIND PATH
#   sheet_bomb        the sheet part inflates to 400 MB (the zip says so)
#   sheet_bomb_lying  the same deflate stream, the zip claiming 1 MB
#   strings_bomb      the shared strings inflate to 300 MB
#   wide_rows         a title in the sheet's last column, then 20,000 rows of one cell
#   huge_count        the shared strings claim 2,147,483,647 strings and hold two
#   column_overflow   a cell reference with more letters than any column has
#   row_overflow      a row number past the sheet's last row
#   sheet_cut         the sheet's XML breaks off inside an element (the zip itself intact)
#   sheet_missing     the workbook names a sheet part the zip does not hold
#   not_a_workbook    an intact zip of another kind: a text document, no workbook part
# The zip is written by hand so that a part's declared size can differ from its data,
# and a large part is a deflate block repeated (each block starts afresh after a full
# flush), so that a 400 MB part costs a few hundred kB and a second to write.
import struct
import sys
import zlib

NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RNS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


class Part:
    def __init__(self, name, head, body=b"", times=0, tail=b"", declared=None):
        c = zlib.compressobj(9, zlib.DEFLATED, -15)
        data = c.compress(head) + c.flush(zlib.Z_FULL_FLUSH)
        crc = zlib.crc32(head)
        if times:
            block = c.compress(body) + c.flush(zlib.Z_FULL_FLUSH)
            data += block * times
            for _ in range(times):
                crc = zlib.crc32(body, crc)
        data += c.compress(tail) + c.flush(zlib.Z_FINISH)
        crc = zlib.crc32(tail, crc)
        self.name = name.encode()
        self.data = data
        self.crc = crc & 0xFFFFFFFF
        self.size = len(head) + len(body) * times + len(tail)
        self.declared = self.size if declared is None else declared


def write_zip(path, parts):
    out = bytearray()
    central = bytearray()
    for p in parts:
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, p.crc, len(p.data), p.declared, len(p.name), 0)
        out += p.name + p.data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0x21, p.crc, len(p.data), p.declared,
                               len(p.name), 0, 0, 0, 0, 0, offset)
        central += p.name
    start = len(out)
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(parts), len(parts), len(central), start, 0)
    with open(path, "wb") as f:
        f.write(out)


def workbook_parts(with_strings=True):
    parts = [
        Part("[Content_Types].xml", b"<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'/>"),
        Part("xl/workbook.xml", ('<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Plan1" sheetId="1" r:id="rId1"/>'
                                 '</sheets></workbook>' % (NS, RNS)).encode()),
        Part("xl/_rels/workbook.xml.rels",
             b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             b'<Relationship Id="rId1" Type="t" Target="worksheets/sheet1.xml"/></Relationships>'),
    ]
    if with_strings:
        parts.append(Part("xl/sharedStrings.xml", ('<sst xmlns="%s" count="2" uniqueCount="2"><si><t>C\u00f3digo</t></si>'
                                                   '<si><t>Descri\u00e7\u00e3o</t></si></sst>' % NS).encode()))
    return parts


SHEET_HEAD = ('<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
              % NS).encode()
SHEET_TAIL = b"</sheetData></worksheet>"
ROWS = b"<row><c><v>7891000100103</v></c><c t=\"inlineStr\"><is><t>P\xc3\xa3o de forma</t></is></c></row>" * 10000


def sheet(rows_xml, head=SHEET_HEAD):
    return Part("xl/worksheets/sheet1.xml", head + rows_xml + SHEET_TAIL)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    parts = workbook_parts()
    if kind in ("sheet_bomb", "sheet_bomb_lying"):
        times = 400 * 2**20 // len(ROWS) + 1
        parts.append(Part("xl/worksheets/sheet1.xml", SHEET_HEAD, ROWS, times, SHEET_TAIL,
                          declared=2**20 if kind == "sheet_bomb_lying" else None))
    elif kind == "strings_bomb":
        parts = workbook_parts(with_strings=False)
        si = b"<si><t>Produto sem nome</t></si>" * 20000
        parts.append(Part("xl/sharedStrings.xml", ('<sst xmlns="%s">' % NS).encode(), si, 300 * 2**20 // len(si) + 1,
                          b"</sst>"))
        parts.append(sheet(b""))
    elif kind == "wide_rows":
        head = ('<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="XFD1" t="s"><v>1</v>'
                '</c></row>' % NS).encode()
        parts.append(sheet(b"<row><c><v>1</v></c></row>" * 20000, head))
    elif kind == "huge_count":
        parts = workbook_parts(with_strings=False)
        parts.append(Part("xl/sharedStrings.xml", ('<sst xmlns="%s" count="2147483647" uniqueCount="2147483647">'
                                                   '<si><t>C\u00f3digo</t></si><si><t>Descri\u00e7\u00e3o</t></si></sst>'
                                                   % NS).encode()))
        parts.append(sheet(b'<row r="2"><c r="A2"><v>7891000100103</v></c><c r="B2" t="inlineStr"><is><t>Leite</t>'
                           b'</is></c></row>'))
    elif kind == "column_overflow":
        parts.append(sheet(b'<row r="2"><c r="ABCDEFGHIJKLMNOPQRSTUVWXYZ2"><v>1</v></c></row>'))
    elif kind == "row_overflow":
        parts.append(sheet(b'<row r="2147483647"><c><v>1</v></c></row><row><c><v>2</v></c></row>'))
    elif kind == "sheet_cut":
        parts.append(Part("xl/worksheets/sheet1.xml", SHEET_HEAD + b'<row r="2"><c r="A2"><v>78910001'))
    elif kind == "sheet_missing":
        pass
    elif kind == "not_a_workbook":
        parts = [parts[0], Part("word/document.xml", b"<document><body><p>Lista de pre\xc3\xa7os</p></body></document>")]
    else:
        sys.exit("unknown kind " + kind)
    write_zip(path, parts)


if __name__ == "__main__":
    main()
