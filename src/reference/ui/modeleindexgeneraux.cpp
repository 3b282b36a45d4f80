/*
 * Edits the readings of one establishment and one energy in memory and writes them to the database
 * one row at a time. An edit marks its row as modified, and saving that row turns the typed text
 * into a number, stores it and clears the mark. The list always ends with an empty line: the
 * constructor and each reload append it, typing on it appends another, and deletion refuses it.
 * The row count therefore needs no extra row, and the last position alone tells which line is the
 * new one.
 */
#include "modeleindexgeneraux.h"

#include "common/session.h"
#include "common/ui/saisiedate.h"

ModeleIndexGeneraux::ModeleIndexGeneraux(const QSqlDatabase& db, int etablissement, int energie,
                                         QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_etablissement(etablissement), m_energie(energie) {
    m_lignes.append(ligneVide());
}

// The establishment and energy are set here because the grid has no column for them, and a new
// reading is stored with them.
ModeleIndexGeneraux::Ligne ModeleIndexGeneraux::ligneVide() const {
    Ligne l;
    l.releve.etablissement = m_etablissement;
    l.releve.energie = m_energie;
    return l;
}

void ModeleIndexGeneraux::relire() {
    // The read comes before the reset: if it throws, the rows and the typed text stay as they were
    // and no reset is left open.
    const QList<IndexGeneraux::Releve> releves =
        IndexGeneraux::lire(m_db, m_etablissement, m_energie);
    beginResetModel();
    m_lignes.clear();
    for (const IndexGeneraux::Releve& r : releves)
        m_lignes.append({r, std::nullopt, false});
    m_lignes.append(ligneVide());
    endResetModel();
}

int ModeleIndexGeneraux::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int ModeleIndexGeneraux::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

QString ModeleIndexGeneraux::texteIndex(const Ligne& l) const {
    // Typed text wins over the stored number until the row is written, so an entry that is not a
    // number stays visible for correction.
    if (l.texteIndex)
        return *l.texteIndex;
    return l.releve.index ? Session::courante().formatNombre(*l.releve.index) : QString();
}

QVariant ModeleIndexGeneraux::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const Ligne& l = m_lignes.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == Index)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case DateSaisie:
        // The editor receives the date itself, the display its formatted text.
        if (role == Qt::EditRole)
            return l.releve.date;
        return Session::formatDate(l.releve.date);
    case Index:
        return texteIndex(l);
    case Commentaire:
        return l.releve.commentaire;
    default:
        return {};
    }
}

bool ModeleIndexGeneraux::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_lignes.size())
        return false;
    Ligne& l = m_lignes[index.row()];
    switch (index.column()) {
    case DateSaisie: {
        QDate date = valeur.toDate();
        // A date may come as a QDate or as text. Text that cannot be read as a date is refused and
        // the cell keeps its former value.
        if (valeur.typeId() == QMetaType::QString) {
            const std::optional<QDate> lue = SaisieDate::lireDate(valeur.toString());
            if (!lue)
                return false;
            date = *lue;
        }
        if (date == l.releve.date)
            return true;
        l.releve.date = date;
        break;
    }
    case Index:
        // Compared with the text shown, not with the number, so leaving the editor unchanged does
        // not mark the row for writing.
        if (valeur.toString() == texteIndex(l))
            return true;
        l.texteIndex = valeur.toString();
        break;
    case Commentaire:
        if (valeur.toString() == l.releve.commentaire)
            return true;
        l.releve.commentaire = valeur.toString();
        break;
    default:
        return false;
    }
    // Set before the header signal, since headerData tests this mark before the star and the
    // edited row must show the pencil.
    l.modifiee = true;
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, index.row(), index.row());
    // Typing on the empty line makes it a new reading, with a fresh empty
    // line below it.
    if (estNouvelleLigne(index.row())) {
        // Appending may move the list's storage, so the reference l must not be used from here on.
        // With 5 rows, typing on row 4 inserts row 5, and row 4 stops being the new line.
        const int fin = static_cast<int>(m_lignes.size());
        beginInsertRows({}, fin, fin);
        m_lignes.append(ligneVide());
        endInsertRows();
    }
    return true;
}

Qt::ItemFlags ModeleIndexGeneraux::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant ModeleIndexGeneraux::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        switch (section) {
        case DateSaisie:
            return QStringLiteral("Date saisie");
        case Index:
            return QStringLiteral("Index");
        case Commentaire:
            return QStringLiteral("Commentaire");
        default:
            return {};
        }
    }
    // The row being typed shows a pencil, the empty line a star.
    if (section < 0 || section >= m_lignes.size())
        return {};
    if (m_lignes.at(section).modifiee)
        return QStringLiteral("✎");
    return estNouvelleLigne(section) ? QStringLiteral("*") : QString();
}

// Accepts any row number, including the -1 of an invalid index, and answers false outside the
// list.
bool ModeleIndexGeneraux::estModifiee(int ligne) const {
    return ligne >= 0 && ligne < m_lignes.size() && m_lignes.at(ligne).modifiee;
}

int ModeleIndexGeneraux::premiereLigneModifiee() const {
    for (int i = 0; i < m_lignes.size(); ++i) {
        if (m_lignes.at(i).modifiee)
            return i;
    }
    return -1;
}

void ModeleIndexGeneraux::enregistrer(int ligne) {
    if (!estModifiee(ligne))
        return;
    Ligne& l = m_lignes[ligne];
    // The work is done on a copy. If reading the number or writing the row throws, the row keeps
    // its typed text and its mark, and can be corrected and saved again.
    IndexGeneraux::Releve r = l.releve;
    if (l.texteIndex)
        r.index = IndexGeneraux::lireIndex(*l.texteIndex);
    // The key returned is kept in the row, so that a later deletion finds the stored reading.
    r.cle = IndexGeneraux::enregistrer(m_db, r);
    l.releve = r;
    // From here the cell shows the stored number in the session's format instead of the typed
    // text.
    l.texteIndex.reset();
    l.modifiee = false;
    emit dataChanged(index(ligne, 0), index(ligne, NombreColonnes - 1));
    emit headerDataChanged(Qt::Vertical, ligne, ligne);
}

void ModeleIndexGeneraux::supprimer(int ligne) {
    if (ligne < 0 || ligne >= m_lignes.size() || estNouvelleLigne(ligne))
        return;
    // The database comes first: if the deletion throws, the row stays in the grid. A row without a
    // key was never written and only leaves the list.
    if (const std::optional<qint64> cle = m_lignes.at(ligne).releve.cle)
        IndexGeneraux::supprimer(m_db, *cle);
    beginRemoveRows({}, ligne, ligne);
    m_lignes.removeAt(ligne);
    endRemoveRows();
}
