#!/usr/bin/python3
"""Prints an XLSX sheet as the tests read it: the sheet name, the frozen
cell, then one line per cell "A1|kind|value|number format" (kind n number,
d date, s text), then "width|A|..." per column."""
import sys
import openpyxl

livro = openpyxl.load_workbook(sys.argv[1])
folha = livro.active
print("folha|" + folha.title)
print("congelada|" + str(folha.freeze_panes))
for linha in folha.iter_rows():
    for c in linha:
        if c.value is None:
            continue
        if c.is_date:
            tipo, valor = "d", c.value.strftime("%d/%m/%Y")
        elif isinstance(c.value, (int, float)):
            tipo, valor = "n", repr(float(c.value))
        else:
            tipo, valor = "s", str(c.value)
        print(f"{c.coordinate}|{tipo}|{valor}|{c.number_format}|{'b' if c.font.b else ''}")
for letra, dim in sorted(folha.column_dimensions.items()):
    print(f"largura|{letra}|{int(dim.width)}")
