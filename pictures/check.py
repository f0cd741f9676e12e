#!/usr/bin/env python3
"""Checks the bundled picture set: one readable picture per catalogue word.

Usage: python3 check.py [PICTURES_DIR]   (default: the folder of this script)

Exits 0 when images/ holds exactly one 24-bit uncompressed bottom-up BMP,
64 pixels wide and 64..96 high, with aqua corners, for every catalogue code,
no two files are identical, and mapping.tsv lists every word with its source.
Needs nothing but Python 3.
"""
import hashlib
import os
import struct
import sys

# The game's catalogue, in index order: "name/CODE".
CATALOGUE = [
    'a/A', 'abeille/ABEILLE', 'abricot/ABRICOT', 'accent aigu/ACCENAIG', 'accent circonflexe/ACCENCIR', 'accent grave/ACCENGRA', 'accordéon/ACCORDEO', 'addition/ADDITION',
    'aérostat/AEROSTAT', 'aigle/AIGLE', 'aiguille/AIGUILLE', 'aiguille à tricoter/AIGTRICO', 'allumette/ALLUMETT', 'ampoule/AMPOULE', 'ananas/ANANAS', 'âne/ANE',
    'anémone/ANEMONE', 'anguille/ANGUILLE', 'appareil photo/APPHOTO', 'aquarium/AQUARIUM', 'araignée/ARAIGNEE', 'arc/ARC', 'arc en ciel/ARCENCIE', 'armoire/ARMOIRE',
    'arrosoir/ARROSOIR', 'artichaut/ARTICHAU', 'asperges/ASPERGE', 'aspirateur/ASPIRATE', 'assiette/ASSIETTE', 'aubergine/AUBERGIN', 'autobus/AUTOBUS', 'automobile/AUTOMOBI',
    'autruche/AUTRUCHE', 'avion/AVION', 'b/B', 'bague/BAGUE', 'baignoire/BAIGNOIR', 'balai/BALAI', 'balance/BALANCE', 'balançoire/BALANCOI',
    'baleine/BALEINE', 'balle de tennis/BALLETEN', 'ballon/BALLON', 'ballon de football/BALLFOOT', 'banane/BANANE', 'banc/BANC', 'banc public/BANCPUBL', 'baobab/BAOBAB',
    'baromètre/BAROMETR', 'bas/BAS', 'bavoir/BAVOIR', 'bébé/BEBE', 'bêche/BECHE', 'berceau/BERCEAU', 'béret/BERET', 'beurre/BEURRE',
    'biberon/BIBERON', 'bibliothèque/BIBLIOTH', 'biche/BICHE', 'billes/BILLES', 'billet de banque/BILLET', 'biscuit/BISCUIT', 'bleuet/BLEUET', 'blouson/BLOUSON',
    'boa/BOA', 'bobine/BOBINE', 'boîte de couleurs/COULEURS', 'bol/BOL', 'bonbon/BONBON', 'bonnet/BONNET', 'bottes/BOTTES', 'bougie/BOUGIE',
    'boule de pétanque/BOULEPET', 'bouleau/BOULEAU', 'boulon/BOULON', 'bouquet/BOUQUET', 'boussole/BOUSSOLE', 'bouton/BOUTON', 'bracelet/BRACELET', 'briquet/BRIQUET',
    'brosse à dents/BROSSEAD', 'brouette/BROUETTE', 'buffet/BUFFET', 'bulldozer/BULLDOZE', 'bureau/BUREAU', 'c/C', 'cactus/CACTUS', 'cadeau/CADEAU',
    'cafetière/CAFETIER', 'cage/CAGE', 'cagoule/CAGOULE', 'cahier/CAHIER', 'calculette/CALCULET', 'calendrier/CALENDRI', 'caméléon/CAMELEON', 'camembert/CAMEMBER',
    'camescope/CAMESCOP', 'camion/CAMION', 'camion-citerne/CAMCITER', 'canapé/CANAPE', 'canard/CANARD', 'canari/CANARI', 'canif/CANIF', 'canne/CANNE',
    'canoë/CANOE', 'canot/CANOT', 'carafe/CARAFE', 'caravane/CARAVANE', 'carotte/CAROTTE', 'carré/CARRE', 'carte à jouer/CARTE', 'carte de crédit/CARTCRED',
    'cascade/CASCADE', 'casque/CASQUE', 'casquette/CASQUETT', 'casserole/CASSEROL', 'cercle/CERCLE', 'cerf/CERF', 'cerises/CERISES', 'chaise/CHAISE',
    'chameau/CHAMEAU', 'champagne/CHAMPAGN', 'champignon/CHAMPIGN', 'chapeau/CHAPEAU', 'chapiteau/CHAPITEA', 'chat/CHAT', 'châtaigne/CHATAIGN', 'chaussettes/CHAUSSET',
    'chaussons/CHAUSSON', 'chaussures/CHAUSSUR', 'chauve souris/CHAUVE_S', 'chemin/CHEMIN', 'cheminée/CHEMINEE', 'chemise/CHEMISE', 'chemisier/CHEMISIE', 'chêne/CHENE',
    'cheval/CHEVAL', 'chèvre/CHEVRE', 'chien/CHIEN', 'chocolat/CHOCOLAT', 'chou/CHOUX', 'chouette/CHOUETTE', 'chou-fleur/CHOUXFLE', 'cible/CIBLE',
    'cigogne/CIGOGNE', 'cinq/CINQ', 'ciré/CIRE', 'ciseaux/CISEAUX', 'citron/CITRON', 'clé à molette/CLEAMOLE', 'cloche/CLOCHE', 'clou/CLOU',
    'coccinelle/COCCINEL', 'cochon/COCHON', 'cocotte-minute/COCOTTE', 'collier/COLLIER', 'commode/COMMODE', 'compas/COMPAS', 'concombre/CONCOMBR', 'constellation/CONSTELL',
    'coq/COQ', 'coquelicot/COQUELIC', 'coquetier/COQUETIE', 'coquillage/COQUILLA', 'corbeau/CORBEAU', 'corbeille/CORBEILL', 'corde à sauter/CORDE', 'cornue/CORNUE',
    'couteau/COUTEAU', 'couverture/COUVERTU', 'crabe/CRABE', 'crapaud/CRAPAUD', 'cravate/CRAVATE', 'crayon/CRAYON', 'crayon feutre/FEUTRE', 'crevette/CREVETTE',
    'crocodile/CROCODIL', 'croissant/CROISSAN', 'cube/CUBE', 'cuillère/CUILLERE', 'cuisinière/CUISINIE', 'culotte/CULOTTE', 'cuvette/CUVETTE', 'cygne/CYGNE',
    'd/D', 'dauphin/DAUPHIN', 'dé/DE', 'dé à coudre/DEACOUDR', 'décapsuleur/DECAPSUL', 'dentifrice/DENTIFRI', 'deux/DEUX', 'dindon/DINDON',
    'dinosaure/DINAUSOR', 'disque/DISQUE', 'disquette/DISQUETT', 'domino/DOMINO', 'douche/DOUCHE', 'drap/DRAP', 'droite/DROITE', 'dromadaire/DROMADAI',
    'e/E', 'eau/EAU', 'écharpe/ECHARPE', 'échelle/ECHELLE', 'éclair/ECLAIR', 'écrou/ECROU', 'écureuil/ECUREUIL', 'églantine/EGLANTIN',
    'éléphant/ELEPHANT', 'entonnoir/ENTONNOI', 'épingle/EPINGLE', 'épingle de sûreté/EPINGSUR', 'éprouvette/EPROUVET', 'escabeau/ESCABEAU', 'escalier/ESCALIER', 'escargot/ESCARGOT',
    'est/EST', 'établi/ETABLI', 'étang/ETANG', 'étau/ETAU', 'étoile/ETOIL', 'étoile de mer/ETOILE', 'évier/EVIER', 'f/F',
    'faisan/FAISAN', 'faon/FAON', 'fauteuil/FAUTEUIL', 'faux/FAUX', 'femme/FEMME', 'fenêtre/FENETRE', 'fer à repasser/FERAREPA', 'fer à souder/FERASOUD',
    'feu/FEU', 'feu rouge/FEUROUGE', 'figue/FIGUE', 'fil/FIL', 'fil à plomb/FILAPLOM', 'fille/FILLE', 'flèche/FLECHE', 'flûte/FLUTE',
    'formule/FORMULE', 'four/FOUR', 'fourchette/FOURCHET', 'fourmi/FOURMI', 'fraise/FRAISE', 'framboise/FRAMBOIS', 'fusée/FUSEE', 'g/G',
    'gant de toilette/GANTDETO', 'gants/GANTS', 'garage/GARAGE', 'garçon/GARCON', 'gâteau/GATEAU', 'gauche/GAUCHE', 'gazelle/GAZELLE', 'gilet/GILET',
    'girafe/GIRAFE', 'girouette/GIROUETT', 'glace/GLACE', 'globe/GLOBE', 'gomme/GOMME', 'grenouille/GRENOUIL', 'groseilles/GROSEILL', 'grue/GRUE',
    'gruyère/GRUYERE', 'guêpe/GUEPE', 'gui/GUI', 'guitare/GUITARE', 'h/H', 'hache/HACHE', 'haltères/HALTERES', 'haricot/HARICOT',
    'harpe/HARPE', 'haut/HAUT', 'hélicoptère/HELICO', 'hérisson/HERISSON', 'hibou/HIBOU', 'hippocampe/HIPPOCAM', 'hippopotame/HIPPOPOT', 'hirondelle/HIRONDEL',
    'hochet/HOCHET', 'homme/HOMME', 'houx/HOUX', 'huit/HUIT', 'huître/HUITRE', 'i/I', 'iceberg/ICEBERG', 'igloo/IGLOO',
    'île/ILE', 'immeuble/IMMEUBLE', 'imprimante/IMPRIMAN', 'iris/IRIS', 'j/J', 'jacinthe/JACINTHE', 'jambon/JAMBON', 'jeu de dames/JEUDEDAM',
    "jeu d'échecs/ECHEC", 'journal/JOURNAL', 'jumelles/JUMELLES', 'jupe/JUPE', 'k/K', 'kangourou/KANGOURO', 'kiwi/KIWI', 'l/L',
    'lac/LAC', 'lait/LAIT', 'lampe/LAMPE', 'landau/LANDAU', 'lapin/LAPIN', 'lavabo/LAVABO', 'lézard/LEZARD', 'libellule/LIBELLUL',
    'lièvre/LIEVRE', 'limace/LIMACE', 'lime/LIME', 'lion/LION', 'lit/LIT', 'litre/LITRE', 'livre/LIVRE', 'locomotive/LOCOMOTI',
    'losange/LOSANGE', 'louche/LOUCHE', 'loup/LOUP', 'loupe/LOUPE', 'luge/LUGE', 'lune/LUNE', 'lunettes/LUNETTES', 'lustre/LUSTRE',
    'm/M', 'machine à coudre/MACHINE', 'machine à écrire/MACHAECR', 'machine à laver/LAVELING', 'magasin/MAGASIN', 'maillot de bain/MAILLOT', 'maison/MAISON', 'mammouth/MAMMOUTH',
    'mandarine/MANDARIN', 'manteau/MANTEAU', 'marguerite/MARGUERI', 'marron/MARRON', 'marteau/MARTEAU', 'marteau-piqueur/MARTPIQU', 'masque/MASQUE', 'méduse/MEDUSE',
    'melon/MELON', 'mer/MER', 'merle/MERLE', 'mésange/MESANGE', 'mètre/METRE', 'microscope/MICROSCO', 'mimosa/MIMOSA', 'minitel/MINITEL',
    'miroir/MIROIR', 'moineau/MOINEAU', 'montagne/MONTAGNE', 'montre/MONTRE', 'mot/MOT', 'moto/MOTO', 'mouche/MOUCHE', 'mouette/MOUETTE',
    'moufles/MOUFLES', 'moule/MOULE', 'moulin à vent/MOULIN', 'moustique/MOUSTIQU', 'mouton/MOUTON', 'muguet/MUGUET', 'mur/MUR', 'mûre/MURE',
    'n/N', 'narcisse/NARCISSE', 'navet/NAVET', 'navette spatiale/NAVETTE', 'neuf/NEUF', 'noisette/NOISETTE', 'noix/NOIX', 'noix de coco/NOIXCOCO',
    'nord/NORD', 'note de musique/NOTE', 'nuage/NUAGE', 'o/O', 'oeillet/OEILLET', 'oeuf/OEUF', 'oie/OIE', 'olive/OLIVE',
    'orange/ORANGE', 'ordinateur/ORDINATE', 'os/OS', 'ouest/OUEST', 'ours/OURS', 'ours en peluche/OURSENPL', 'oursin/OURSIN', 'ovale/OVALE',
    'p/P', 'pain/PAIN', 'palmier/PALMIER', 'pansement/PANSEMEN', 'pantalon/PANTALON', 'panthère/PANTHERE', 'pantoufles/PANTOUFL', 'papillon/PAPILLON',
    'pâquerette/PAQUERET', 'parachute/PARACHUT', 'parapluie/PARAPLUI', 'parasol/PARASOL', 'passage à niveau/PASSAGEN', 'passage protégé/PASSAGEP', 'passoire/PASSOIRE', 'pâté/PATE',
    'patins à glace/PATINGLA', 'patins à roulettes/PATINROU', 'peigne/PEIGNE', 'pélican/PELICAN', 'pelle/PELLE', 'pelle mécanique/PELLEMEC', 'pelote de laine/PELOTE', 'pendule/PENDULE',
    'pensée/PENSEE', 'perceuse/PERCEUSE', 'perdrix/PERDRIX', 'perroquet/PERROQUE', 'persil/PERSIL', 'petit pois/PETITPOI', 'peuplier/PEUPLIER', 'phare/PHARE',
    'pharmacie/PHARMACI', 'phoque/PHOQUE', 'piano/PIANO', 'pie/PIE', 'pièces/PIECES', 'pieuvre/PIEUVRE', 'pigeon/PIGEON', 'pinceau/PINCEAU',
    'pinces/PINCES', 'pingouin/PINGOUIN', 'pioche/PIOCHE', 'piscine/PISCINE', 'pistolet/PISTOLET', 'pivert/PIVERT', 'planche à roulettes/PLANROUL', 'planète/PLANETE',
    'plante verte/PLANTE', 'plantoir/PLANTOIR', 'poêle/POELE', 'poids/POIDS', 'point/POINT', "point d'exclamation/POINTEXC", "point d'interrogation/POINTINT", 'poire/POIRE',
    'poireau/POIREAU', 'poisson rouge/PO_ROUGE', 'poivron/POIVRON', 'pomme/POMME', 'pomme de terre/POMDETER', 'pont/PONT', 'portail/PORTAIL', 'porte/PORTE',
    'poubelle/POUBELLE', 'poule/POULE', 'poupée/POUPEE', 'poussette/POUSSET', 'poussin/POUSSIN', 'prune/PRUNE', 'publicité/PUBLICIT', 'pull-over/PULLOVER',
    'puzzle/PUZZLE', 'pyjama/PYJAMA', 'q/Q', 'quatre/QUATRE', 'quille/QUILLE', 'r/R', 'rabot/RABOT', 'radeau/RADEAU',
    'radiateur/RADIATEU', 'radio/RADIO', 'radis/RADIS', 'raisin/RAISIN', 'râpe/RAPE', 'rasoir/RASOIR', 'rat/RAT', 'râteau/RATEAU',
    'rectangle/RECTANGL', 'réfrigérateur/REFRIGER', 'règle/REGLE', 'renard/RENARD', 'renne/RENNE', 'requin/REQUIN', 'rhinocéros/RHINOCER', 'rivière/RIVIERE',
    'robe/ROBE', 'robe de chambre/ROBEDECH', 'rondelle/RONDELLE', 'rose/ROSE', 'route/ROUTE', 's/S', 'sabots/SABOTS', 'salade/SALADE',
    'saladier/SALADIER', 'salière/SALIERE', 'salopette/SALOPETT', 'sandales/SANDALES', 'sanglier/SANGLIER', 'sapin/SAPIN', 'satellite/SATELLIT', 'saucière/SAUCIERE',
    'saucisse/SAUCISSE', 'saucisson/SAUCISSO', 'sauterelle/SAUTEREL', 'savon/SAVON', 'scie/SCIE', 'seau/SEAU', 'sécateur/SECATEUR', 'séchoir/SECHOIR',
    'seiche/SEICHE', 'sens interdit/SENSINTE', 'sept/SEPT', 'serviette/SERVIETT', 'short/SHORT', 'signe égal/EGAL', 'signe moins/MOINS', 'signe plus/PLUS',
    'singe/SINGE', 'six/SIX', 'skis/SKIS', 'slip/SLIP', 'sole/SOLE', 'soleil/SOLEIL', 'souris/SOURIS', 'sous-marin/SOUSMARI',
    'soustraction/SOUSTRAC', 'statue/STATUE', 'stop/STOP', 'stylo/STYLO', 'sucette/SUCETTE', 'sucre/SUCRE', 'sud/SUD', 't/T',
    'table/TABLE', 'tableau/TABLEAU', 'tablier/TABLIER', 'tambour/TAMBOUR', 'tarte/TARTE', 'tapis/TAPIS', 'tasse/TASSE', 'taupe/TAUPE',
    'téléphone/TELEPHON', 'télescope/TELESCOP', 'téléviseur/TELEVISI', 'tenailles/TENAILLE', 'tente/TENTE', 'terre/TERRE', 'théière/THEIERE', 'thermomètre/THERMOME',
    'ticket/TICKET', 'tigre/TIGRE', 'tilde/TILDE', 'timbale/TIMBALE', 'timbre/TIMBRE', 'tire-bouchon/TIREBOUC', 'toboggan/TOBOGGAN', 'tomate/TOMATE',
    'tondeuse à gazon/TONDEUSE', 'torche électrique/TORCHE', 'torchon/TORCHON', 'tortue/TORTUE', 'toupie/TOUPIE', 'tour eiffel/TOUREIFF', 'tournevis/TOURNEVI', 'tréma/TREMA',
    'triangle/TRIANGLE', 'tricycle/TRICYCLE', 'trois/TROIS', 'trombone/TROMBONE', 'trompette/TROMPETT', 'truelle/TRUELLE', 'truite/TRUITE', 'tulipe/TULIPE',
    'u/U', 'un/UN', 'usine/USINE', 'v/V', 'vache/VACHE', 'valise/VALISE', 'vase/VASE', 'vélo/VELO',
    'vélomoteur/VELOMOTE', 'ver de terre/VER', 'verre/VERRE', 'veste/VESTE', 'vin/VIN', 'violette/VIOLETTE', 'violon/VIOLON', 'vipère/VIPERE',
    'virgule/VIRGULE', 'vis/VIS', 'voie/VOIE', 'voilier/VOILIER', 'voiture/VOITURE', 'volcan/VOLCAN', 'vrille/VRILLE', 'w/W',
    'wagon/WAGON', 'x/X', 'xylophone/XYLOPHON', 'y/Y', 'yaourt/YAOURT', 'z/Z', 'zèbre/ZEBRE', 'zéro/ZERO',
]

AQUA = (0, 255, 255)
MAX_FILE = 1 << 20  # far above any 64 x 96 picture; guards against huge files


def check_bmp(path):
    """Returns a list of problems with one picture file (empty when fine)."""
    size = os.path.getsize(path)
    if size > MAX_FILE:
        return [f"file is {size} bytes, too large for a 64-pixel picture"]
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54:
        return ["shorter than a BMP header"]
    if data[:2] != b"BM":
        return ["does not start with 'BM'"]
    file_size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    hdr, width, height, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    problems = []
    if file_size != len(data):
        problems.append(f"header says {file_size} bytes, file has {len(data)}")
    if hdr != 40:
        problems.append(f"info header is {hdr} bytes, not a BITMAPINFOHEADER (40)")
    if width != 64:
        problems.append(f"width {width}, not 64")
    if not 64 <= height <= 96:
        problems.append(f"height {height}, not 64..96 (a negative height is top-down)")
    if planes != 1:
        problems.append(f"{planes} planes")
    if bpp != 24:
        problems.append(f"{bpp} bits per pixel, not 24")
    if compression != 0:
        problems.append(f"compression {compression}, not uncompressed")
    if problems:
        return problems
    stride = (width * 3 + 3) // 4 * 4
    if offset < 54 or offset + stride * height > len(data):
        return [f"pixel data ({stride * height} bytes at {offset}) does not fit in the file"]

    def pixel(x, y):  # y counted from the top; rows are stored bottom-up
        i = offset + (height - 1 - y) * stride + x * 3
        b, g, r = data[i:i + 3]
        return (r, g, b)

    for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        if pixel(x, y) != AQUA:
            problems.append(f"corner ({x},{y}) is {pixel(x, y)}, not aqua")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    images = os.path.join(root, "images")
    errors = []
    codes = [e.split("/", 1)[1] for e in CATALOGUE]
    if len(CATALOGUE) != 608 or len(set(codes)) != 608:
        errors.append("internal: the catalogue list is not 608 distinct codes")

    try:
        present = sorted(os.listdir(images))
    except OSError as e:
        print(f"FAIL: cannot list {images}: {e}")
        return 1
    expected = sorted(c + ".bmp" for c in codes)
    missing = sorted(set(expected) - set(present))
    extra = sorted(set(present) - set(expected))
    for m in missing:
        errors.append(f"missing picture images/{m}")
    for x in extra:
        errors.append(f"unexpected file images/{x} (names must match the codes exactly, capitals included)")
    if len(present) != 608:
        errors.append(f"images/ holds {len(present)} files, not 608")

    seen = {}
    for name in expected:
        path = os.path.join(images, name)
        if not os.path.isfile(path):
            continue
        for p in check_bmp(path):
            errors.append(f"images/{name}: {p}")
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        if digest in seen:
            errors.append(f"images/{name} is byte-identical to images/{seen[digest]}")
        else:
            seen[digest] = name

    mapping = os.path.join(root, "mapping.tsv")
    try:
        with open(mapping, encoding="utf-8") as f:
            rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    except (OSError, UnicodeDecodeError) as e:
        errors.append(f"cannot read mapping.tsv: {e}")
        rows = []
    if rows:
        head = rows[0]
        need = ["index", "name", "code", "set", "icon", "licence"]
        if any(n not in head for n in need):
            errors.append(f"mapping.tsv header lacks one of {need}")
        else:
            col = {n: head.index(n) for n in need}
            mapped = {}
            for line_no, r in enumerate(rows[1:], start=2):
                if len(r) < len(head):
                    errors.append(f"mapping.tsv line {line_no}: {len(r)} fields, header has {len(head)}")
                    continue
                code = r[col["code"]]
                if code in mapped:
                    errors.append(f"mapping.tsv line {line_no}: code {code} listed twice")
                mapped[code] = r
                for n in ("set", "icon", "licence"):
                    if not r[col[n]]:
                        errors.append(f"mapping.tsv line {line_no} ({code}): empty {n}")
            for i, entry in enumerate(CATALOGUE):
                name, code = entry.split("/", 1)
                r = mapped.get(code)
                if r is None:
                    errors.append(f"mapping.tsv has no row for {code} ({name})")
                elif r[col["index"]] != str(i) or r[col["name"]] != name:
                    errors.append(f"mapping.tsv row for {code} says {r[col['index']]} {r[col['name']]!r}, catalogue says {i} {name!r}")
            for code in sorted(set(mapped) - set(codes)):
                errors.append(f"mapping.tsv lists {code}, which is no catalogue code")

    if errors:
        for e in errors:
            print("FAIL:", e)
        print(f"{len(errors)} problem(s) in the picture set")
        return 1
    print("picture set OK: 608 pictures, all distinct, mapping complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
