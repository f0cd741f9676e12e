#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

// The game works on single bytes of the Windows-1252 code page: the catalogue, typed keys
// and command codes alike. These two convert at the edges of the engine.

// A character with no Windows-1252 code is dropped.
QByteArray versCp1252(QStringView texte);
// Every byte maps to a character; the five bytes Windows-1252 leaves undefined map to the
// C1 control of the same value, as Windows itself does.
QString depuisCp1252(QByteArrayView octets);
// The Windows-1252 byte of one character, or -1 when it has none.
int octetCp1252(char32_t c);

// The small letter of a Windows-1252 capital (A..Z, the accented capitals, Œ, Š, Ž, Ÿ); any
// other byte is returned as it is.
uint8_t minusculeCp1252(uint8_t c);
