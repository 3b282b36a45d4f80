/*
 * Presents a list of accounts as an editable table with one blank row at the bottom for adding
 * another. Edits change the model's own list and set m_modifie; nothing here writes to the
 * database. Passwords go in but do not come out: a cell shows dots, and its editor starts empty.
 */
#include "modelecomptes.h"

ModeleComptes::ModeleComptes(QObject* parent) : QAbstractTableModel(parent) {}

void ModeleComptes::definirComptes(const QList<ComptesUtilisateurs::Compte>& comptes) {
    beginResetModel();
    m_comptes = comptes;
    m_modifie = false;
    endResetModel();
}

// Leaves m_modifie alone, so removing a row does not by itself count as an unsaved change.
void ModeleComptes::retirer(int ligne) {
    if (ligne < 0 || ligne >= m_comptes.size())
        return;
    beginRemoveRows({}, ligne, ligne);
    m_comptes.removeAt(ligne);
    endRemoveRows();
}

int ModeleComptes::rowCount(const QModelIndex& parent) const {
    // The extra row is the blank one: 3 accounts give rows 0 to 3. A valid parent gets 0 because a
    // flat table has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(m_comptes.size()) + 1;
}

int ModeleComptes::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

QVariant ModeleComptes::data(const QModelIndex& index, int role) const {
    // The blank row has no account behind it, so it must be caught before the list is indexed.
    if (!index.isValid() || index.row() >= m_comptes.size())
        return {};
    const ComptesUtilisateurs::Compte& c = m_comptes[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Code:
            return c.code;
        case Nom:
            return c.nom;
        case Password:
            // The number of dots is fixed and does not give away the password's length.
            return c.aUnMotDePasse() ? QStringLiteral("••••••••") : QString();
        default:
            return {};
        }
    }
    if (role == Qt::EditRole) {
        // A password is typed afresh, never shown back.
        if (index.column() == Code)
            return c.code;
        return index.column() == Nom ? QVariant(c.nom) : QVariant(QString());
    }
    return {};
}

QVariant ModeleComptes::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section < m_comptes.size() ? QVariant(section + 1) : QVariant(QStringLiteral("*"));
    // Indexed by column number, so the titles must keep the order and number of the columns.
    static const char* const titres[] = {"Code", "Nom", "Password"};
    return section >= 0 && section < NombreColonnes ? QVariant(QString::fromLatin1(titres[section]))
                                                    : QVariant();
}

Qt::ItemFlags ModeleComptes::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != Code)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeleComptes::setData(const QModelIndex& index, const QVariant& valeur, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() == Code)
        return false;
    const QString texte = valeur.toString();
    const int ligne = index.row();
    if (ligne == m_comptes.size()) {
        if (texte.isEmpty())
            return false;
        // The blank row the user typed in becomes the account, and a new blank row appears below
        // it. With 3 accounts, typing in row 3 inserts row 4 and the row count goes from 4 to 5.
        beginInsertRows({}, ligne + 1, ligne + 1);
        m_comptes.append(ComptesUtilisateurs::Compte());
        endInsertRows();
    }
    ComptesUtilisateurs::Compte& c = m_comptes[ligne];
    if (index.column() == Nom) {
        // Confirming an unchanged name succeeds without marking the model as changed.
        if (texte == c.nom)
            return true;
        c.nom = texte;
    } else {
        // The password box opens empty: leaving it empty keeps the password.
        if (texte.isEmpty())
            return false;
        c.nouveauMotDePasse = texte;
    }
    signalerModification(ligne);
    return true;
}

void ModeleComptes::retirerMotDePasse(int ligne) {
    if (ligne < 0 || ligne >= m_comptes.size() || !m_comptes[ligne].aUnMotDePasse())
        return;
    // Stores an empty new password, which setData never does because it refuses empty text.
    m_comptes[ligne].nouveauMotDePasse = QString();
    signalerModification(ligne);
}

void ModeleComptes::signalerModification(int ligne) {
    m_modifie = true;
    // Announces the whole row, so the password cell is redrawn and listeners can check the account
    // again.
    emit dataChanged(index(ligne, 0), index(ligne, NombreColonnes - 1));
}
