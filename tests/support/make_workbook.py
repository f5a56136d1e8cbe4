#!/usr/bin/python3
# Writes a test workbook from a JSON description read on stdin:
#   {"path": "...", "format": "xls" | "xlsx",
#    "sheets": [{"name": "Plan1", "rows": [[cell, ...], ...]}]}
# A cell is a string, a number, null (empty), or {"date": "yyyy-mm-dd"} for a date cell.
# .xls files are written with xlwt, .xlsx files with openpyxl (Debian packages).
import datetime
import json
import sys


def cell_value(c):
    if isinstance(c, dict) and "date" in c:
        return datetime.datetime.strptime(c["date"], "%Y-%m-%d")
    return c


def write_xls(contents):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    for sh in contents["sheets"]:
        ws = book.add_sheet(sh["name"])
        for r, row in enumerate(sh["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                v = cell_value(cell)
                if isinstance(v, datetime.datetime):
                    ws.write(r, c, v, date_style)
                else:
                    ws.write(r, c, v)
    book.save(contents["path"])


def write_xlsx(contents):
    import openpyxl
    book = openpyxl.Workbook(write_only=True)
    for sh in contents["sheets"]:
        ws = book.create_sheet(sh["name"])
        for row in sh["rows"]:
            out = []
            for cell in row:
                v = cell_value(cell)
                if isinstance(v, datetime.datetime):
                    c = openpyxl.cell.WriteOnlyCell(ws, value=v)
                    c.number_format = "dd/mm/yyyy"
                    out.append(c)
                else:
                    out.append(v)
            ws.append(out)
    book.save(contents["path"])


def main():
    contents = json.load(sys.stdin)
    if contents["format"] == "xls":
        write_xls(contents)
    else:
        write_xlsx(contents)


if __name__ == "__main__":
    main()
