#pragma once
// Picks NF-e XML files out of a folder by access key: each pasted key's file (the key
// followed by "-nfe.xml") is copied into a separation folder, and the keys whose file
// is not there are listed.
#include <QStringList>

class Progress;

struct ResultadoBuscaXml
{
    int copiados = 0;
    // Keys whose file is not in the XML folder (or that name no plain file), and, after
    // " - ", keys whose file could not be copied with the reason.
    QStringList naoLocalizados;
};

// The search. Each key is taken exactly as typed. When the XML folder holds no .xml
// entry at all, nothing is copied or listed. A file already in the separation folder
// is left as it is and not listed. Throws when the XML folder is missing.
ResultadoBuscaXml buscarXml(const QString &dirXml, const QString &dirSeparacao, const QStringList &chaves,
                            Progress &progress);
