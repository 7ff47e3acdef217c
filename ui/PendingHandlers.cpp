/*
 * The Button4 click is accepted and has no effect.
 */
#include "ui/TForm1.h"
void TForm1::Button4Click(QObject*) {}
void TForm1::s(QObject*) {}
