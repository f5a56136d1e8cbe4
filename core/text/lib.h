#pragma once
// Text helpers every tool uses while it copies rows.
#include <QString>

// Trims blanks and control characters at both ends and pads with leading "0" up to
// piTamanho characters; a longer text comes back trimmed and uncut.
QString StrZero(const QString &psNumero, int piTamanho);

// Reads a number written with a decimal point, keeping at most two decimals (further
// decimals are truncated, only the first point counts). Independent of the machine's
// locale. A text without a point is read as the whole number it holds.
// Throws std::invalid_argument when the text holds no number.
double StrPontoToFloat(const QString &texto);

// Folds a name onto upper-case unaccented letters: accented letters lose their accent
// and keep their case, a to z become upper case, the double quote becomes a blank,
// digits and the usual signs stay. The result always has the input's length.
QString TiraAcentos(const QString &texto);

// Accent folding of product and person names: "<nro>" keeps only the digits of its
// content; each of "àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&º´`°" becomes the character at the same
// place of "aaeouaoaeioucuAAEOUAOAEIOUCUE    "; case is kept. Every other character
// stays, so the result has the input's length unless a marker was filtered.
QString RemoveAcento(const QString &texto);

// Bar-code padding: pads to piTamanho with leading zeros; a longer code of more than
// 13 characters keeps its characters 2 to 14.
QString StrZeroEan(const QString &psNumero, int piTamanho);
