#pragma once

#include <QApplication>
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
