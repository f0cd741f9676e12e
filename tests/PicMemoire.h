#pragma once

#include <QByteArray>
#include <QFile>

// The peak of the process's resident memory from a point on, in kB: Linux's high-water mark,
// reset through clear_refs, so that a test measures what one call took whatever the suite did
// before it. Where the mark cannot be reset, the growth of the peak itself (a lower bound).
class PicMemoire {
public:
    PicMemoire() { remet(); }

    void remet()
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        const bool remis = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
        f.close();
        m_depart = ko(remis ? "VmRSS:" : "VmHWM:");
    }
    long croissanceKo() const { return ko("VmHWM:") - m_depart; }

private:
    static long ko(const QByteArray &champ)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &ligne : f.readAll().split('\n'))
            if (ligne.startsWith(champ))
                return ligne.mid(champ.size()).trimmed().split(' ').value(0).toLong();
        return 0;
    }

    long m_depart = 0;
};
