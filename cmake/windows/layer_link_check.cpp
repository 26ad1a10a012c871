// The one object of a layer's link check of its own: the check's DLL is made
// of the layer's objects, linked whole, and the layers below it.
