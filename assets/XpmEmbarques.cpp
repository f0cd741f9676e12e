#include "assets/XpmEmbarques.h"

// The masters stay the reviewed text files; they are included, not copied.
namespace {
#include "assets/buttons/aide_down.xpm"
#include "assets/buttons/aide_up.xpm"
#include "assets/buttons/annul_down.xpm"
#include "assets/buttons/annul_up.xpm"
#include "assets/buttons/logo_down.xpm"
#include "assets/buttons/logo_up.xpm"
#include "assets/buttons/ok_down.xpm"
#include "assets/buttons/ok_up.xpm"
#include "assets/buttons/outils_down.xpm"
#include "assets/buttons/outils_up.xpm"
#include "assets/buttons/plumerac_down.xpm"
#include "assets/buttons/plumerac_up.xpm"
#include "assets/buttons/quitter_down.xpm"
#include "assets/buttons/quitter_up.xpm"
#include "assets/glyphs/AlphaMaj.xpm"
#include "assets/glyphs/AlphaMin.xpm"
#include "assets/glyphs/Alphabet.xpm"
#include "assets/glyphs/Chiffres.xpm"
#include "assets/icon/vistalou.xpm"
#include "assets/icons/Touches.xpm"

struct Master {
    std::string_view chemin;
    Xpm xpm;
};

const Master kMasters[] = {
    {"buttons/aide_down.xpm", aide_down},
    {"buttons/aide_up.xpm", aide_up},
    {"buttons/annul_down.xpm", annul_down},
    {"buttons/annul_up.xpm", annul_up},
    {"buttons/logo_down.xpm", logo_down},
    {"buttons/logo_up.xpm", logo_up},
    {"buttons/ok_down.xpm", ok_down},
    {"buttons/ok_up.xpm", ok_up},
    {"buttons/outils_down.xpm", outils_down},
    {"buttons/outils_up.xpm", outils_up},
    {"buttons/plumerac_down.xpm", plumerac_down},
    {"buttons/plumerac_up.xpm", plumerac_up},
    {"buttons/quitter_down.xpm", quitter_down},
    {"buttons/quitter_up.xpm", quitter_up},
    {"glyphs/AlphaMaj.xpm", AlphaMaj},
    {"glyphs/AlphaMin.xpm", AlphaMin},
    {"glyphs/Alphabet.xpm", Alphabet},
    {"glyphs/Chiffres.xpm", Chiffres},
    {"icon/vistalou.xpm", vistalou},
    {"icons/Touches.xpm", Touches},
};

} // namespace

Xpm xpmEmbarque(std::string_view chemin)
{
    for (const Master &m : kMasters)
        if (m.chemin == chemin)
            return m.xpm;
    return nullptr;
}

QImage imageEmbarquee(std::string_view chemin)
{
    const Xpm xpm = xpmEmbarque(chemin);
    return xpm ? QImage(xpm) : QImage();
}
