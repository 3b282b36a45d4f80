/*
 * Ends a cell's edit by emitting the delegate's own signals, leaving the view to store the value
 * and close the editor.
 */
#include "saisiegrille.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

bool terminerSaisie(QAbstractItemView* grille, bool garder) {
    const QModelIndex courant = grille->currentIndex();
    QWidget* editeur = grille->indexWidget(courant);
    if (!editeur)
        return false;
    QAbstractItemDelegate* delegue = grille->itemDelegateForIndex(courant);
    // The commit must come before closeEditor, which discards the editor.
    if (garder)
        emit delegue->commitData(editeur);
    emit delegue->closeEditor(editeur, QAbstractItemDelegate::NoHint);
    return true;
}
