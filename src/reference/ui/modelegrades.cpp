/*
 * Holds the grades as typed text and shows them as a grid one row longer than the list, the extra
 * row being where a new grade is typed. A table of column descriptions gives each column its
 * title, its nature and the field it edits, so reading and writing share the same lookup. Loading
 * a list clears the modified flag; removals and edits that change something set it. Nothing is
 * written to the database from here.
 */
#include "modelegrades.h"

#include "common/moneyformat.h"
#include "common/session.h"

namespace {

using Nature = Grades::Colonne::Nature;

const QString Zero = QStringLiteral("0");

// The number is not checked, so callers pass a column of a valid index or test the section first.
const Grades::Colonne& colonne(int numero) {
    return Grades::colonnes()[numero];
}

} // namespace

ModeleGrades::ModeleGrades(QObject* parent) : QAbstractTableModel(parent) {}

void ModeleGrades::definirLignes(const QList<Grades::LigneGrade>& lignes) {
    beginResetModel();
    m_lignes = lignes;
    m_modifie = false;
    endResetModel();
}

void ModeleGrades::retirer(int ligne) {
    if (ligne < 0 || ligne >= m_lignes.size())
        return;
    beginRemoveRows({}, ligne, ligne);
    m_lignes.removeAt(ligne);
    endRemoveRows();
    m_modifie = true;
    // Rows below the removed one change number, down to the star row, whose position is now the
    // size of the list.
    emit headerDataChanged(Qt::Vertical, ligne, static_cast<int>(m_lignes.size()));
}

int ModeleGrades::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size()) + 1;
}

int ModeleGrades::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Grades::colonnes().size());
}

QVariant ModeleGrades::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // The new-grade line opens an empty editor.
    if (index.row() >= m_lignes.size())
        return role == Qt::EditRole ? QVariant(QString()) : QVariant();
    const Grades::Colonne& c = colonne(index.column());
    // c.texte is a pointer to member: it picks the field of the line that this column edits.
    const QString& texte = m_lignes[index.row()].*c.texte;
    switch (role) {
    case Qt::EditRole:
        return texte;
    case Qt::DisplayRole:
        if (c.nature == Nature::Montant) {
            const Session& s = Session::courante();
            // Only the display is formatted. Text that does not read as a number falls through and
            // is shown as typed, and the editor gets the raw text back.
            if (const std::optional<double> v =
                    lireNombre(texte, s.Separateur_decimal, s.Symbole_monnaie))
                return s.formatMonnaie(*v);
        }
        return texte;
    case Qt::TextAlignmentRole:
        return c.nature == Nature::Texte ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeleGrades::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section < m_lignes.size() ? QVariant(section + 1) : QVariant(QStringLiteral("*"));
    return section >= 0 && section < columnCount() ? QVariant(colonne(section).titre) : QVariant();
}

Qt::ItemFlags ModeleGrades::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeleGrades::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const Grades::Colonne& c = colonne(index.column());
    QString texte = valeur.toString();
    const int ligne = index.row();
    if (ligne == m_lignes.size()) {
        // Nothing typed on the new-grade line adds nothing.
        if (texte.trimmed().isEmpty())
            return false;
        // The typed row keeps its position and becomes the grade, so the row announced as new is
        // the empty one below. With 3 grades, typing on row 3 makes it the fourth grade and
        // inserts row 4.
        beginInsertRows({}, ligne + 1, ligne + 1);
        Grades::LigneGrade nouvelle;
        nouvelle.attributCollectif = Zero;
        nouvelle.attributIndividuel = Zero;
        m_lignes.append(nouvelle);
        endInsertRows();
        m_modifie = true;
        emit headerDataChanged(Qt::Vertical, ligne, ligne + 1);
    }
    if (c.nature == Nature::Montant && texte.trimmed().isEmpty())
        texte = Zero;
    QString& cellule = m_lignes[ligne].*c.texte;
    // Closing an editor without a change succeeds but does not mark the grid as modified.
    if (cellule == texte)
        return true;
    cellule = texte;
    m_modifie = true;
    emit dataChanged(index, index);
    return true;
}
