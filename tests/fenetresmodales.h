#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

// Acts on the next modal window of type T as soon as it is open (a test
// cannot act on it before, since its exec() blocks the test).
template <typename T> void quandOuverte(const std::function<void(T*)>& action) {
    auto* minuterie = new QTimer;
    minuterie->setInterval(10);
    QObject::connect(minuterie, &QTimer::timeout, [minuterie, action] {
        if (auto* fenetre = qobject_cast<T*>(QApplication::activeModalWidget())) {
            minuterie->stop();
            minuterie->deleteLater();
            action(fenetre);
        }
    });
    minuterie->start();
}

// Answers the next file dialog with `fichier`, typed whole in its name box
// (selectFile leaves that box as it is once it has the focus, which the
// dialog may already have given it), after `avant` has seen the dialog.
inline void repondreFichier(const QString& fichier,
                            const std::function<void(QFileDialog*)>& avant = {}) {
    quandOuverte<QFileDialog>([fichier, avant](QFileDialog* d) {
        if (avant)
            avant(d);
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fichier);
        QMetaObject::invokeMethod(d, "accept");
    });
}
