// placeholder until the procedures code lands
