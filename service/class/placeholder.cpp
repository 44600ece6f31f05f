// placeholder until the class code lands
