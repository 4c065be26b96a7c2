#pragma once
// Every control the application shows has a name for assistive technology: the words it shows,
// else its tooltip, else (a text field) its placeholder. Qt names a button by its text alone and a
// field by nothing, so a symbol button would be read out as a bare "button" and a field as "text".
// Installed once on the application, the filter names each unnamed control as it is first polished
// and follows its tooltip and placeholder after; a name a widget was given on purpose stays.

class QCoreApplication;

void installKivAccessibleNames(QCoreApplication& application);
