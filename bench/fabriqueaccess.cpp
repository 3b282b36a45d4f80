#include "fabriqueaccess.h"

#include "common/logeraerror.h"
#include "db/valeursjet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <memory>

// libmdb's header includes glib inside its extern "C" block, where glib's
// C++ templates do not compile: glib comes first so that its guard skips it.
#include <glib.h>

#include <mdbtools.h>

namespace FabriqueAccess {

namespace {

// The Jet 4 layouts written here. A data page: its type, 0x01, its free
// space, the page of its table's definition, four bytes, its row count,
// then the offsets of its rows, whose bytes fill the page from its end
// down, the first row last. A page of usage bits: its type, 0x01, two
// bytes, then one bit a page.
constexpr qsizetype TaillePage = 4096;
constexpr char PageDonnees = 0x01;
constexpr char PageBits = 0x05;
constexpr qsizetype PlaceLibre = 0x02;
constexpr qsizetype PageDefinition = 0x04;
constexpr qsizetype NombreLignes = 0x0c;
constexpr qsizetype DecalagesLignes = 0x0e;
constexpr quint16 DecalageLigne = 0x1fff; // a row's offset, without its flags
// A row is addressed by its page and its number on it, kept in one byte.
constexpr int LignesParPage = 255;
constexpr qsizetype BitsParPage = (TaillePage - 4) * 8;

// In the first page of a table's definition.
constexpr qsizetype LignesTable = 0x10;
constexpr qsizetype DernierCompteur = 0x14;
constexpr qsizetype CartePages = 0x37; // the address of its map of used pages

// A map of used pages starts with its type: 0 keeps the bits in the row,
// after the number of the page the first bit stands for; 1 lists the pages
// of bits, each for its stretch of BitsParPage pages.
constexpr char CarteEnLigne = 0;
constexpr char CarteParPages = 1;
constexpr qsizetype EnteteCarteEnLigne = 5;

[[noreturn]] void refuser(const QString& message) {
    throw LogeraError(NumeroErreur::Generique, message);
}

quint16 lire16(const QByteArray& o, qsizetype i) {
    return qFromLittleEndian<quint16>(o.constData() + i);
}

quint32 lire32(const QByteArray& o, qsizetype i) {
    return qFromLittleEndian<quint32>(o.constData() + i);
}

void ecrire16(QByteArray& o, qsizetype i, quint16 v) {
    qToLittleEndian(v, o.data() + i);
}

void ecrire32(QByteArray& o, qsizetype i, quint32 v) {
    qToLittleEndian(v, o.data() + i);
}

void marquer(QByteArray& o, qsizetype debutBits, qsizetype bit) {
    o[debutBits + bit / 8] = char(o[debutBits + bit / 8] | (1 << (bit % 8)));
}

bool marque(const QByteArray& o, qsizetype debutBits, qsizetype bit) {
    return (o[debutBits + bit / 8] >> (bit % 8)) & 1;
}

QByteArray entier(qint32 v) {
    QByteArray o(sizeof v, '\0');
    qToLittleEndian(v, o.data());
    return o;
}

// A date as Jet keeps it: days since 1899-12-30.
QByteArray date(const QDate& d) {
    const double jours = double(QDate(1899, 12, 30).daysTo(d));
    QByteArray o(sizeof jours, '\0');
    qToLittleEndian(jours, o.data());
    return o;
}

// A text as the files of the program keep it, in UTF-16 (Jet 4 may also
// compress it).
QByteArray texte(const QString& s) {
    QByteArray o(s.size() * 2, '\0');
    qToLittleEndian<quint16>(s.utf16(), s.size(), o.data());
    return o;
}

struct Colonne {
    int numero = 0; // its bit in the null mask
    bool fixe = false;
    int decalage = 0; // fixed: where its value starts, after the column count
    int variable = 0; // variable: its entry in the row's offset table
    int taille = 0;   // fixed: its bytes
    bool compteur = false;
};

// One row's bytes: its column count, the fixed values, the variable ones,
// then, read from the end backwards, its null mask (a bit set for a value
// present), its count of variable values and their offsets, the entry past
// the last giving where the variable values end.
class Ligne {
public:
    explicit Ligne(QByteArray octets) : m_octets(std::move(octets)) {
        if (m_octets.size() < 2 || debutMasque() < 2)
            refuser(QStringLiteral("Une ligne Access est trop courte."));
    }

    const QByteArray& octets() const { return m_octets; }
    int colonnes() const { return lire16(m_octets, 0); }

    QByteArray valeur(const Colonne& c) const {
        if (!marque(m_octets, debutMasque(), c.numero))
            return {};
        if (c.fixe)
            return m_octets.mid(debutFixe(c), c.taille);
        if (c.variable >= variables())
            return {};
        const auto [debut, fin] = etendue(c.variable);
        return m_octets.sliced(debut, fin - debut);
    }

    void remplacer(const Colonne& c, const QByteArray& valeur) {
        if (c.fixe) {
            if (valeur.size() != c.taille)
                refuser(QStringLiteral("Une valeur de taille fixe n'a pas sa taille."));
            m_octets.replace(debutFixe(c), c.taille, valeur);
        } else {
            remplacerVariable(c.variable, valeur);
        }
        // The mask is the row's last bytes: it keeps its place.
        marquer(m_octets, debutMasque(), c.numero);
    }

private:
    qsizetype debutMasque() const { return m_octets.size() - (colonnes() + 7) / 8; }

    qsizetype debutFixe(const Colonne& c) const {
        if (2 + c.decalage + c.taille > debutMasque())
            refuser(QStringLiteral("Une ligne Access n'a pas toutes ses valeurs fixes."));
        return 2 + c.decalage;
    }

    int variables() const {
        const int n = debutMasque() < 4 ? 0 : lire16(m_octets, debutMasque() - 2);
        if (n == 0 || positionDecalage(n) < 2)
            refuser(QStringLiteral("Une ligne Access n'a pas de valeurs de taille variable."));
        return n;
    }

    qsizetype positionDecalage(int i) const { return debutMasque() - 4 - 2 * qsizetype(i); }
    int decalage(int i) const { return lire16(m_octets, positionDecalage(i)); }

    // Where the variable value `indice` starts and ends.
    std::pair<int, int> etendue(int indice) const {
        const int debut = decalage(indice);
        const int fin = decalage(indice + 1);
        if (debut < 2 || fin < debut || fin > positionDecalage(variables()))
            refuser(QStringLiteral("Une ligne Access a des valeurs hors d'elle."));
        return {debut, fin};
    }

    // The values after the one replaced move by the difference in size,
    // and so do their offsets.
    void remplacerVariable(int indice, const QByteArray& valeur) {
        const int n = variables();
        if (indice >= n)
            refuser(QStringLiteral("Une ligne Access n'a pas la colonne à remplacer."));
        const auto [debut, fin] = etendue(indice);
        const int ecart = int(valeur.size()) - (fin - debut);
        for (int i = indice + 1; i <= n; ++i)
            ecrire16(m_octets, positionDecalage(i), quint16(decalage(i) + ecart));
        m_octets.replace(debut, fin - debut, valeur);
    }

    QByteArray m_octets;
};

// A table as the file keeps it: the page of its definition, its columns by
// name (in lower case) and its rows, in the order libmdb reads them.
struct Table {
    QString nom;
    quint32 definition = 0;
    QHash<QString, Colonne> colonnes;
    QList<Ligne> lignes;

    const Colonne& colonne(const QString& nomColonne) const {
        const auto c = colonnes.constFind(nomColonne.toLower());
        if (c == colonnes.cend())
            refuser(
                QStringLiteral("La table « %1 » n'a pas de colonne « %2 ».").arg(nom, nomColonne));
        return *c;
    }

    qint32 entier(const Ligne& ligne, const QString& nomColonne) const {
        const QByteArray v = ligne.valeur(colonne(nomColonne));
        return v.size() == 4 ? qFromLittleEndian<qint32>(v.constData()) : 0;
    }

    QString texte(const Ligne& ligne, const QString& nomColonne) const {
        return ValeursJet::texte(ligne.valeur(colonne(nomColonne)));
    }
};

struct FermetureMdb {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct LiberationTable {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

Table lireTable(MdbHandle* mdb, const QString& nom) {
    MdbCatalogEntry* entree = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog && !entree; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE &&
            QString::fromUtf8(e->object_name).compare(nom, Qt::CaseInsensitive) == 0)
            entree = e;
    }
    if (!entree)
        refuser(QStringLiteral("Le fichier Access n'a pas de table « %1 ».").arg(nom));
    std::unique_ptr<MdbTableDef, LiberationTable> t(mdb_read_table(entree));
    if (!t || !mdb_read_columns(t.get()))
        refuser(QStringLiteral("La définition de la table « %1 » est illisible.").arg(nom));
    Table table{nom, quint32(entree->table_pg), {}, {}};
    for (unsigned i = 0; i < t->num_cols; ++i) {
        const auto* c = static_cast<const MdbColumn*>(g_ptr_array_index(t->columns, i));
        table.colonnes.insert(QString::fromUtf8(c->name).toLower(),
                              {c->col_num, bool(c->is_fixed), c->fixed_offset, int(c->var_col_num),
                               c->col_size, bool(c->is_long_auto)});
    }
    mdb_rewind_table(t.get());
    while (mdb_fetch_row(t.get())) {
        int debut = 0;
        size_t taille = 0;
        // A flag on the offset marks a row moved elsewhere or deleted.
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &debut, &taille) != 0 ||
            (debut & ~DecalageLigne) != 0)
            refuser(QStringLiteral("La table « %1 » a une ligne déplacée.").arg(nom));
        Ligne ligne(
            QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + debut, qsizetype(taille)));
        if (ligne.colonnes() < int(t->num_cols))
            refuser(
                QStringLiteral("La table « %1 » a une ligne sans toutes ses colonnes.").arg(nom));
        table.lignes.append(ligne);
    }
    if (table.lignes.size() != qsizetype(t->num_rows) || table.lignes.isEmpty())
        refuser(
            QStringLiteral("Les lignes de la table « %1 » sont illisibles ou absentes.").arg(nom));
    return table;
}

// The tables the persons and their invoices are in, and the working year.
struct Source {
    int annee = 0;
    Table personnel, consommations, loyers, chauffage, teom;
};

Source lireSource(const QString& fichier) {
    std::unique_ptr<MdbHandle, FermetureMdb> mdb(mdb_open(
        QFile::encodeName(QFileInfo(fichier).absoluteFilePath()).constData(), MDB_NOFLAGS));
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE))
        refuser(QStringLiteral("« %1 » n'est pas une base Access lisible.").arg(fichier));
    const Table constantes = lireTable(mdb.get(), QStringLiteral("Constantes"));
    Source s;
    s.annee = constantes.entier(constantes.lignes.first(), QStringLiteral("Annee_en_cours"));
    s.personnel = lireTable(mdb.get(), QStringLiteral("Personnel"));
    s.consommations = lireTable(mdb.get(), QStringLiteral("Consommations"));
    s.loyers = lireTable(mdb.get(), QStringLiteral("Factures loyer"));
    s.chauffage = lireTable(mdb.get(), QStringLiteral("Factures chauffage"));
    s.teom = lireTable(mdb.get(), QStringLiteral("Factures TEOM"));
    return s;
}

// The numbers of an invoice family: "<series>-<n>", or "<n>" for a family
// with one series, each series going on from its highest number.
class Numerotation {
public:
    explicit Numerotation(const Table& factures) {
        for (const Ligne& l : factures.lignes) {
            const QString numero = factures.texte(l, QStringLiteral("Numero facture"));
            const qsizetype tiret = numero.lastIndexOf(QLatin1Char('-'));
            int& dernier = m_derniers[tiret < 0 ? QString() : numero.left(tiret)];
            dernier = qMax(dernier, numero.mid(tiret + 1).toInt());
        }
    }

    QString suivant(const QString& serie) {
        const int n = ++m_derniers[serie];
        return serie.isEmpty() ? QString::number(n) : serie + QLatin1Char('-') + QString::number(n);
    }

private:
    QHash<QString, int> m_derniers;
};

// The row at `adresse` (its page, then its number on the page in the low
// byte): where it starts in the file, and its size.
std::pair<qsizetype, qsizetype> emplacement(const QByteArray& fichier, quint32 adresse) {
    const quint32 page = adresse >> 8;
    const int ligne = int(adresse & 0xff);
    const qsizetype p = qsizetype(page) * TaillePage;
    if (p + TaillePage > fichier.size() || fichier[p] != PageDonnees ||
        ligne >= lire16(fichier, p + NombreLignes))
        refuser(QStringLiteral("La carte des pages d'une table est introuvable."));
    const qsizetype debut = lire16(fichier, p + DecalagesLignes + 2 * ligne) & DecalageLigne;
    const qsizetype fin =
        ligne == 0 ? TaillePage
                   : lire16(fichier, p + DecalagesLignes + 2 * (ligne - 1)) & DecalageLigne;
    return {p + debut, fin - debut};
}

quint32 ajouterPage(QByteArray& fichier, const QByteArray& page) {
    const auto numero = quint32(fichier.size() / TaillePage);
    fichier.append(page);
    return numero;
}

// Adds `lignes` to the table defined on page `definition` in new data pages
// at the end of the file, as many to a page as it holds; their numbers.
QList<quint32> ajouterLignes(QByteArray& fichier, quint32 definition,
                             const QList<QByteArray>& lignes) {
    QList<quint32> pages;
    for (qsizetype i = 0; i < lignes.size();) {
        QByteArray page(TaillePage, '\0');
        page[0] = PageDonnees;
        page[1] = 0x01;
        ecrire32(page, PageDefinition, definition);
        int n = 0;
        qsizetype fin = TaillePage;
        while (i < lignes.size() && n < LignesParPage &&
               fin - lignes[i].size() >= DecalagesLignes + 2 * (n + 1)) {
            fin -= lignes[i].size();
            page.replace(fin, lignes[i].size(), lignes[i]);
            ecrire16(page, DecalagesLignes + 2 * n, quint16(fin));
            ++n;
            ++i;
        }
        if (n == 0)
            refuser(QStringLiteral("Une ligne Access dépasse une page."));
        ecrire16(page, NombreLignes, quint16(n));
        ecrire16(page, PlaceLibre, quint16(fin - DecalagesLignes - 2 * n));
        pages.append(ajouterPage(fichier, page));
    }
    return pages;
}

// The pages an in-row map marks.
QList<quint32> pagesMarquees(const QByteArray& fichier, qsizetype carte, qsizetype taille) {
    QList<quint32> pages;
    const quint32 premiere = lire32(fichier, carte + 1);
    for (qsizetype bit = 0; bit < (taille - EnteteCarteEnLigne) * 8; ++bit) {
        if (marque(fichier, carte + EnteteCarteEnLigne, bit))
            pages.append(premiere + quint32(bit));
    }
    return pages;
}

// Marks `pages` in the map of used pages of the table defined on page
// `definition`. An in-row map that cannot reach them becomes a map by pages
// of bits in the same row.
void marquerPages(QByteArray& fichier, quint32 definition, QList<quint32> pages) {
    const auto [carte, taille] =
        emplacement(fichier, lire32(fichier, qsizetype(definition) * TaillePage + CartePages));
    if (taille < EnteteCarteEnLigne)
        refuser(QStringLiteral("La carte des pages d'une table est trop courte."));
    if (fichier[carte] == CarteEnLigne) {
        const quint32 premiere = lire32(fichier, carte + 1);
        const qsizetype bits = (taille - EnteteCarteEnLigne) * 8;
        const bool couvre = std::all_of(pages.cbegin(), pages.cend(), [&](quint32 p) {
            return p >= premiere && p - premiere < bits;
        });
        if (couvre) {
            for (const quint32 p : std::as_const(pages))
                marquer(fichier, carte + EnteteCarteEnLigne, p - premiere);
            return;
        }
        pages += pagesMarquees(fichier, carte, taille);
        fichier.replace(carte, taille, QByteArray(taille, '\0'));
        fichier[carte] = CarteParPages;
    } else if (fichier[carte] != CarteParPages) {
        refuser(QStringLiteral("La carte des pages d'une table est d'un type inconnu."));
    }
    for (const quint32 p : std::as_const(pages)) {
        const qsizetype entree = carte + 1 + 4 * (p / BitsParPage);
        if (entree + 4 > carte + taille)
            refuser(QStringLiteral("La carte des pages d'une table est pleine."));
        quint32 pageBits = lire32(fichier, entree);
        if (pageBits == 0) {
            QByteArray nouvelle(TaillePage, '\0');
            nouvelle[0] = PageBits;
            nouvelle[1] = 0x01;
            pageBits = ajouterPage(fichier, nouvelle);
            ecrire32(fichier, entree, pageBits);
        }
        marquer(fichier, qsizetype(pageBits) * TaillePage + 4, p % BitsParPage);
    }
}

// Writes `lignes` into the table: its pages, its map, its row count.
void ajouterATable(QByteArray& fichier, const Table& table, const QList<QByteArray>& lignes) {
    if (lignes.isEmpty())
        return;
    marquerPages(fichier, table.definition, ajouterLignes(fichier, table.definition, lignes));
    const qsizetype compte = qsizetype(table.definition) * TaillePage + LignesTable;
    ecrire32(fichier, compte, lire32(fichier, compte) + quint32(lignes.size()));
}

// The rows of the persons added, of their meter readings and of their
// invoices, table by table.
struct Ajouts {
    QList<QByteArray> personnel, consommations, loyers, chauffage, teom;
    qint32 dernierCode = 0;
};

Ajouts fabriquer(const Source& s, int ajoutees) {
    const Colonne& code = s.personnel.colonne(QStringLiteral("Code personnel"));
    qint32 dernier = qint32(0);
    for (const Ligne& l : s.personnel.lignes)
        dernier = qMax(dernier, s.personnel.entier(l, QStringLiteral("Code personnel")));

    const Colonne& releve = s.consommations.colonne(QStringLiteral("Code personnel"));
    const QString personne = QStringLiteral("Numero personnel");
    const QString numero = QStringLiteral("Numero facture");
    Numerotation numerosLoyer(s.loyers), numerosChauffage(s.chauffage), numerosTeom(s.teom);
    QMap<qint32, QList<Ligne>> parPeriode;
    for (const Ligne& l : s.chauffage.lignes)
        parPeriode[s.chauffage.entier(l, QStringLiteral("Periode"))].append(l);

    Ajouts a;
    for (int j = 0; j < ajoutees; ++j) {
        const QByteArray c = entier(++dernier);
        Ligne fiche = s.personnel.lignes[j % s.personnel.lignes.size()];
        fiche.remplacer(code, c);
        a.personnel.append(fiche.octets());

        Ligne r = s.consommations.lignes[j % s.consommations.lignes.size()];
        r.remplacer(releve, c);
        a.consommations.append(r.octets());

        // A rent invoice for every month, for the whole month.
        for (int mois = 1; mois <= 12; ++mois) {
            Ligne f = s.loyers.lignes[(12 * j + mois) % s.loyers.lignes.size()];
            const QDate debut(s.annee, mois, 1);
            f.remplacer(s.loyers.colonne(personne), c);
            f.remplacer(s.loyers.colonne(numero),
                        texte(numerosLoyer.suivant(QString::number(mois))));
            f.remplacer(s.loyers.colonne(QStringLiteral("Mois")), entier(mois));
            f.remplacer(s.loyers.colonne(QStringLiteral("Date facture")), date(debut.addDays(1)));
            f.remplacer(s.loyers.colonne(QStringLiteral("Debut")), date(debut));
            f.remplacer(s.loyers.colonne(QStringLiteral("fin")),
                        date(debut.addMonths(1).addDays(-1)));
            a.loyers.append(f.octets());
        }
        // A heating invoice for every period, copied from one of that period.
        for (auto p = parPeriode.cbegin(); p != parPeriode.cend(); ++p) {
            Ligne f = p.value()[j % p.value().size()];
            f.remplacer(s.chauffage.colonne(personne), c);
            f.remplacer(s.chauffage.colonne(numero),
                        texte(numerosChauffage.suivant(QString::number(p.key()))));
            a.chauffage.append(f.octets());
        }
        Ligne t = s.teom.lignes[j % s.teom.lignes.size()];
        t.remplacer(s.teom.colonne(personne), c);
        t.remplacer(s.teom.colonne(numero), texte(numerosTeom.suivant({})));
        a.teom.append(t.octets());
    }
    a.dernierCode = dernier;
    return a;
}

} // namespace

QString agrandir(const QString& source, const QString& destination, int personnes) {
    const Source s = lireSource(source);
    const int ajoutees = personnes - int(s.personnel.lignes.size());
    if (ajoutees < 0)
        refuser(QStringLiteral("« %1 » a déjà %2 personnes.")
                    .arg(source)
                    .arg(s.personnel.lignes.size()));
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly))
        refuser(QStringLiteral("« %1 » ne peut pas être lu.").arg(source));
    QByteArray fichier = f.readAll();
    if (fichier.size() % TaillePage != 0)
        refuser(QStringLiteral("« %1 » n'a pas un nombre entier de pages.").arg(source));

    const Ajouts a = fabriquer(s, ajoutees);
    ajouterATable(fichier, s.personnel, a.personnel);
    ajouterATable(fichier, s.consommations, a.consommations);
    ajouterATable(fichier, s.loyers, a.loyers);
    ajouterATable(fichier, s.chauffage, a.chauffage);
    ajouterATable(fichier, s.teom, a.teom);
    // The AutoNumber goes on after the last code given.
    if (s.personnel.colonne(QStringLiteral("Code personnel")).compteur && ajoutees > 0)
        ecrire32(fichier, qsizetype(s.personnel.definition) * TaillePage + DernierCompteur,
                 quint32(a.dernierCode));

    QSaveFile sortie(destination);
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(fichier) != fichier.size() ||
        !sortie.commit())
        refuser(QStringLiteral("« %1 » n'a pas pu être écrit : %2.")
                    .arg(destination, sortie.errorString()));
    return destination;
}

} // namespace FabriqueAccess
