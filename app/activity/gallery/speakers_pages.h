#pragma once
// The speaker review's drawn pieces for the Activity gallery: the turn ribbon of a sample meeting,
// at rest and hovered, and the confidence ramp across its cases.

class QWidget;

QWidget* gallerySpeakerRibbons();
